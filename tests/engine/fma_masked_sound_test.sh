#!/usr/bin/env bash
# The module sounds the same whether or not the C library may use its fused
# multiply-add routines (as on an x86 CPU without FMA): at these uncommon
# rates the C library's pow gives other bits in the two cases.
# Usage: fma_masked_sound_test.sh TOOL MODULE
set -euo pipefail
tool=$1 module=$2
for settings in "--program 0 --rate 3548" "--program 5 --rate 32959 --block 100" "--program 2 --rate 44100"; do
    read -r -a options <<<"$settings --input noise --seconds 3"
    usual=$("$tool" digest "$module" "${options[@]}")
    masked=$(GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA "$tool" digest "$module" "${options[@]}")
    [ "$usual" = "$masked" ] || { echo "FAILED: with $settings the sound changes when FMA is masked off"; exit 1; }
    echo "$settings: $(sed -n 's/^digest: //p' <<<"$usual") with and without FMA"
done
