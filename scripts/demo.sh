#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: set up, build both modules, show
# what a host sees in each, render the factory sounds into demo-output/ and
# install the Linux module into ~/.vst (skip that with --no-install or
# VEXMORA_NO_INSTALL=1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
install=${VEXMORA_NO_INSTALL:-0}
[ "${1:-}" = "--no-install" ] && install=1

bash "$top/scripts/setup.sh"
bash "$top/scripts/build.sh"

echo "== Linux module"
"$build/linux/host/vexmora-host" info "$build/linux/plugin/Vexmora.so"
echo "== Windows module (under Wine)"
source "$top/scripts/wine_env.sh" "$build"
wine "$build/windows/host/vexmora-host.exe" info "$(winepath -w "$build/windows/plugin/Vexmora.dll")" | tr -d '\r'

bash "$top/demo/render_demo.sh" "$build/linux" "$top/demo-output"

if [ "$install" = 0 ]; then
    mkdir -p "$HOME/.vst"
    cp "$build/linux/plugin/Vexmora.so" "$HOME/.vst/"
    echo "installed $HOME/.vst/Vexmora.so"
fi
