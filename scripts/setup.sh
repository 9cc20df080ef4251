#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the demo need,
# only those missing, through apt-get (as root, or through sudo).
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libgtest-dev libsndfile1-dev
    clang libclang-rt-14-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686 g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    libz-mingw-w64-dev
    wine wine32 wine64
    ardour sox libsox-fmt-base
    zam-plugins
    libx11-dev libxext-dev libxtst-dev xvfb xauth x11-utils fonts-liberation libfreetype-dev libcli11-dev libpng-dev
    lv2-dev sordi lilv-utils liblilv-dev jalv jackd2 libjack-jackd2-dev libxrandr-dev
    lintian appstream desktop-file-utils debootstrap nsis zip unzip strace
    tesseract-ocr tesseract-ocr-eng
    # The aarch64 build: the cross compiler, qemu-user for its tests, and the
    # arm64 libraries beside the machine's own (multiarch).
    g++-aarch64-linux-gnu qemu-user-static
    libsndfile1-dev:arm64 libx11-dev:arm64 libxext-dev:arm64 libxtst-dev:arm64 libxrandr-dev:arm64
    libjack-jackd2-dev:arm64 liblilv-dev:arm64 libpng-dev:arm64 zlib1g-dev:arm64 libgtest-dev:arm64
    # The standalone program's session-manager client (liblo, amd64 only: its
    # development package is not multiarch) and the OCR the status line's test reads it with.
    liblo-dev tesseract-ocr
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)
echo "installing: ${missing[*]}"
# The 32-bit Wine (wine32, beside wine64) runs the 32-bit Windows module and tools.
# The arm64 libraries (beside amd64) build the aarch64 modules.
for architecture in i386 arm64; do
    if ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
        "${as_root[@]}" dpkg --add-architecture "$architecture"
    fi
done
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "${missing[@]}"
