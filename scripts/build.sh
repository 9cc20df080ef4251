#!/usr/bin/env bash
# Builds the three modules: the 32-bit and the 64-bit Windows DLLs
# (cross-built), the aarch64 Linux build (cross-built, with its tests) and
# the Linux .so with its tests, which run both Windows builds under Wine and
# compare the aarch64 one under qemu-user.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
jobs=${VEXMORA_JOBS:-$(nproc)}

# Folder, then toolchain file.
for windows in "windows mingw-i686" "windows64 mingw-x86_64"; do
    read -r folder toolchain <<<"$windows"
    cmake -S "$top" -B "$build/$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain.cmake" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build/$folder" -j "$jobs"
done

cmake -S "$top" -B "$build/linux-arm64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" >/dev/null
cmake --build "$build/linux-arm64" -j "$jobs"

cmake -S "$top" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXMORA_WINDOWS_BUILD_DIR="$build/windows" -DVEXMORA_WINDOWS64_BUILD_DIR="$build/windows64" \
    -DVEXMORA_ARM64_BUILD_DIR="$build/linux-arm64" >/dev/null
cmake --build "$build/linux" -j "$jobs"
