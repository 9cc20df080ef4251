#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: set up, build both modules, show
# what a host sees in each, render the factory sounds into demo-output/ and
# install the Linux module into ~/.vst and the LV2 bundle into ~/.lv2 (skip
# that with --no-install or VEXMORA_NO_INSTALL=1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
skip_install=${VEXMORA_NO_INSTALL:-0}

usage() {
    cat <<TEXT
usage: scripts/demo.sh [--no-install] [--help]
Sets up a Debian 12 machine, builds both modules, shows what a host sees in
each, renders the factory sounds into demo-output/ (open demo-output/index.html)
and installs the Linux module into ~/.vst and the LV2 bundle into ~/.lv2.
  --no-install   leave ~/.vst and ~/.lv2 alone (as VEXMORA_NO_INSTALL=1 does)
  --help         show this text
VEXMORA_BUILD_DIR moves the build folder (default: build/).
TEXT
}

# A mistyped option must not go on to install.
for argument in "$@"; do
    case $argument in
    --no-install) skip_install=1 ;;
    -h | --help) usage; exit 0 ;;
    *) echo "demo.sh: unknown argument \"$argument\"" >&2; usage >&2; exit 2 ;;
    esac
done

bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"

mkdir -p "$top/demo-output"
echo "== Linux module: what a host sees, in demo-output/info-linux.txt"
"$build/linux/host/vexmora-host" info "$build/linux/plugin/Vexmora.so" >"$top/demo-output/info-linux.txt"
echo "== Windows module (under Wine): in demo-output/info-windows.txt"
source "$top/scripts/wine_env.sh" "$build"
wine "$build/windows/host/vexmora-host.exe" info "$(winepath -w "$build/windows/plugin/Vexmora.dll")" | tr -d '\r' \
    >"$top/demo-output/info-windows.txt"
if cmp -s "$top/demo-output/info-linux.txt" "$top/demo-output/info-windows.txt"; then
    echo "both modules answer the same $(wc -l <"$top/demo-output/info-linux.txt") facts"
else
    echo "the two modules answer differently: diff demo-output/info-linux.txt demo-output/info-windows.txt"
fi

bash "$top/demo/render_demo.sh" "$build/linux" "$top/demo-output"

if [ "$skip_install" = 0 ]; then
    mkdir -p "$HOME/.vst"
    cp "$build/linux/plugin/Vexmora.so" "$HOME/.vst/"
    echo "installed $HOME/.vst/Vexmora.so"
    # The bundle's files replace those of an earlier install; a Vexmora.bnk
    # saved into the bundle stays.
    mkdir -p "$HOME/.lv2/Vexmora.lv2"
    cp "$build/linux/Vexmora.lv2/"* "$HOME/.lv2/Vexmora.lv2/"
    echo "installed $HOME/.lv2/Vexmora.lv2"
fi
