#!/usr/bin/env bash
# Builds both modules: the Windows DLL (cross-built) and the Linux .so with
# its tests, which run the Windows build under Wine.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
jobs=${VEXMORA_JOBS:-$(nproc)}

cmake -S "$top" -B "$build/windows" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build/windows" -j "$jobs"

cmake -S "$top" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXMORA_WINDOWS_BUILD_DIR="$build/windows" >/dev/null
cmake --build "$build/linux" -j "$jobs"
