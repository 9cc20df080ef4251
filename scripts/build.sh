#!/usr/bin/env bash
# Builds the three modules: the 32-bit and the 64-bit Windows DLLs
# (cross-built) and the Linux .so with its tests, which run both Windows
# builds under Wine. With --shipped only what a user gets and the demo runs
# (the CMake target vexmora_shipped: modules, the LV2 bundle, the standalone
# program, the host tool, the demo's tools), none of the tests.
# VEXMORA_BUILD_DIR moves the build folder, VEXMORA_JOBS limits the jobs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
jobs=${VEXMORA_JOBS:-$(nproc)}
targets=()
case ${1:-} in
--shipped) targets=(--target vexmora_shipped) ;;
"") ;;
*) echo "build.sh: unknown argument \"$1\" (only --shipped)" >&2; exit 2 ;;
esac

# Folder, then toolchain file.
for windows in "windows mingw-i686" "windows64 mingw-x86_64"; do
    read -r folder toolchain <<<"$windows"
    cmake -S "$top" -B "$build/$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/$toolchain.cmake" -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$build/$folder" -j "$jobs" "${targets[@]}"
done

cmake -S "$top" -B "$build/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEXMORA_WINDOWS_BUILD_DIR="$build/windows" -DVEXMORA_WINDOWS64_BUILD_DIR="$build/windows64" >/dev/null
cmake --build "$build/linux" -j "$jobs" "${targets[@]}"
