#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds everything and runs every test,
# the Windows ones under Wine included. Ends with ctest's summary line.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}

bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"
cd "$build/linux"
ctest --output-on-failure -j "${VEXMORA_JOBS:-$(nproc)}"
