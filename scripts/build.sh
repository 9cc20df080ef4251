#!/usr/bin/env bash
# Builds the three modules: the 32-bit and the 64-bit Windows DLLs
# (cross-built), the aarch64 Linux build (cross-built, with its tests) and
# the Linux .so with its tests, which run both Windows builds under Wine and
# compare the aarch64 one under qemu-user. With --shipped only what a user
# gets and the demo runs (the CMake target vexmora_shipped: modules, the LV2
# bundle, the standalone program, the host tool, the demo's tools) of the
# Linux and Windows builds, none of the tests and no aarch64 build.
# VEXMORA_BUILD_DIR moves the build folder, VEXMORA_JOBS limits the jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
jobs=${VEXMORA_JOBS:-$(nproc)}
shipped=0
case ${1:-} in
--shipped) shipped=1 ;;
"") ;;
*) echo "build.sh: unknown argument \"$1\" (only --shipped)" >&2; exit 2 ;;
esac
targets=()
[ "$shipped" = 1 ] && targets=(--target vexmora_shipped)

# Folder, then toolchain file.
for windows in "windows mingw-i686" "windows64 mingw-x86_64"; do
    read -r folder toolchain <<<"$windows"
    cmake -S "$top" -B "$build/$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain.cmake" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build/$folder" -j "$jobs" "${targets[@]}"
done

arm64=()
if [ "$shipped" = 0 ]; then
    cmake -S "$top" -B "$build/linux-arm64" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/aarch64-linux-gnu.cmake" >/dev/null
    cmake --build "$build/linux-arm64" -j "$jobs"
    arm64=(-DVEXMORA_ARM64_BUILD_DIR="$build/linux-arm64")
fi

cmake -S "$top" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXMORA_WINDOWS_BUILD_DIR="$build/windows" -DVEXMORA_WINDOWS64_BUILD_DIR="$build/windows64" \
    "${arm64[@]}" >/dev/null
cmake --build "$build/linux" -j "$jobs" "${targets[@]}"
