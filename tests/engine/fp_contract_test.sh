#!/usr/bin/env bash
# Every build compiles every source of ours without contracting a * b + c
# into a fused multiply-add (and without fast-math): aarch64 compilers
# contract by default, and one fused operation is another sound.
# Usage: fp_contract_test.sh BUILD_DIR...
set -euo pipefail
for build in "$@"; do
    [ -n "$build" ] || continue
    if [ -f "$build/build.ninja" ]; then
        # The flags of each C and C++ compile rule (not of the link rules).
        lines=$(awk '/^build / { compile = / C(XX)?_COMPILER__/ } compile && /^  FLAGS = / { print }' "$build/build.ninja")
    else
        lines=$(find "$build" -name flags.make -exec grep -hE '^C(XX)?_FLAGS = ' {} +)
    fi
    [ -n "$lines" ] || { echo "FAILED: no compile flags found in $build"; exit 1; }
    lost=$(grep -v -e '-ffp-contract=off' <<<"$lines" | head -n 3 || true)
    [ -z "$lost" ] || { echo "FAILED: $build compiles without -ffp-contract=off:"; echo "$lost"; exit 1; }
    fast=$(grep -e '-ffast-math\|-Ofast' <<<"$lines" | head -n 3 || true)
    [ -z "$fast" ] || { echo "FAILED: $build compiles with fast-math:"; echo "$fast"; exit 1; }
    echo "$build: $(wc -l <<<"$lines") compile rules, each with -ffp-contract=off"
done
