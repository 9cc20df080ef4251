#!/usr/bin/env bash
# The aarch64 build against this machine's: the same bits for the ten demo
# programs from silence and from noise (and at an uncommon rate, where the C
# library's pow would round differently), the same bank chunk, through each
# build's own host tool (the aarch64 one under qemu-user).
# Usage: arm64_module_test.sh LINUX_TOOL LINUX_MODULE ARM64_BUILD_DIR
set -euo pipefail
linux_tool=$1 linux_module=$2 arm64=$3
qemu=$(command -v qemu-aarch64-static || command -v qemu-aarch64) || { echo "FAILED: no qemu-aarch64"; exit 1; }
on_arm64() { "$qemu" -L / "$arm64/host/vexmora-host" "$@"; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

file "$arm64/plugin/Vexmora.so" | grep -q 'ARM aarch64' || fail "$arm64/plugin/Vexmora.so is not an aarch64 module"
digest_of() { sed -n 's/^digest: //p' "$1"; }
printf "%-30s %-8s %-16s %s\n" "settings" "input" "x86_64" "aarch64"
for settings in "--program 0" "--program 1" "--program 2" "--program 3" "--program 4" "--program 5" "--program 6" \
    "--program 7" "--program 8" "--program 9" "--program 5 --rate 32959 --block 100"; do
    for input in silence noise; do
        read -r -a options <<<"$settings --input $input --seconds 3"
        "$linux_tool" digest "$linux_module" "${options[@]}" >"$work/linux.txt"
        on_arm64 digest "$arm64/plugin/Vexmora.so" "${options[@]}" >"$work/arm64.txt"
        printf "%-30s %-8s %-16s %s\n" "$settings" "$input" "$(digest_of "$work/linux.txt")" "$(digest_of "$work/arm64.txt")"
        diff -u "$work/linux.txt" "$work/arm64.txt" >/dev/null || fail "the two builds sound different with $settings from $input"
    done
done
"$linux_tool" chunk "$linux_module" --bank --save "$work/bank.bin" >/dev/null
on_arm64 chunk "$arm64/plugin/Vexmora.so" --bank --save "$work/arm64-bank.bin" >/dev/null
cmp "$work/bank.bin" "$work/arm64-bank.bin" || fail "the bank chunks differ"
echo "both builds render the same bits and hand out the same bank chunk"
