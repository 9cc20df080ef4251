#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine: set up, build the three modules
# (Linux, 32-bit and 64-bit Windows), the VST 3 and LV2 bundles, the CLAP
# module, the standalone program and the host tool (none of the tests), show
# what a host sees in each module, render the factory sounds through each (the
# Windows ones under Wine, as digests of every output bit beside the Linux
# module's WAV files) into demo-output/ and install the Linux module into
# ~/.vst, the VST 3 bundle into ~/.vst3, the CLAP module into ~/.clap and the
# LV2 bundle into ~/.lv2 (skip that with --no-install or VEXMORA_NO_INSTALL=1).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${VEXMORA_BUILD_DIR:-$top/build}
skip_install=${VEXMORA_NO_INSTALL:-0}

usage() {
    cat <<TEXT
usage: scripts/demo.sh [--no-install] [--help]
Sets up a Debian 12 machine, builds the Linux and both Windows modules, the
VST 3 and LV2 bundles, the CLAP module, the standalone program and the host
tool (none of the tests: scripts/test.sh builds those), shows what a host sees
in each module, renders the factory sounds through each into demo-output/
(open demo-output/index.html) and installs the Linux module into ~/.vst, the
VST 3 bundle into ~/.vst3, the CLAP module into ~/.clap and the LV2 bundle
into ~/.lv2.
  --no-install   leave ~/.vst, ~/.vst3, ~/.clap and ~/.lv2 alone (as VEXMORA_NO_INSTALL=1 does)
  --help         show this text
Variables:
  VEXMORA_BUILD_DIR=FOLDER   the build folder (default: build/)
  VEXMORA_JOBS=N             at most N parallel build jobs (default: every core)
  VEXMORA_NO_INSTALL=1       as --no-install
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
bash "$top/scripts/build.sh" --shipped

mkdir -p "$top/demo-output"
linux_tool=$build/linux/host/vexmora-host
linux_module=$build/linux/plugin/Vexmora.so
echo "== Linux module: what a host sees, in demo-output/info-linux.txt"
"$linux_tool" info "$linux_module" >"$top/demo-output/info-linux.txt"
source "$top/scripts/wine_env.sh" "$build"
declare -A windows_module
for folder in windows windows64; do
    windows_module[$folder]=$(winepath -w "$build/$folder/plugin/Vexmora.dll")
done
on_windows() {  # build folder, then the tool's command and its options
    local folder=$1 command=$2
    shift 2
    wine "$build/$folder/host/vexmora-host.exe" "$command" "${windows_module[$folder]}" "$@" | tr -d '\r'
}
for system in "windows 32-bit" "windows64 64-bit"; do
    read -r folder bits <<<"$system"
    echo "== $bits Windows module (under Wine): in demo-output/info-$folder.txt"
    on_windows "$folder" info >"$top/demo-output/info-$folder.txt"
    if cmp -s "$top/demo-output/info-linux.txt" "$top/demo-output/info-$folder.txt"; then
        echo "it answers the same $(wc -l <"$top/demo-output/info-linux.txt") facts as the Linux module"
    else
        echo "it answers differently: diff demo-output/info-linux.txt demo-output/info-$folder.txt"
    fi
done

# The output is chaotic: equal digests of every bit mean that the three
# modules do every operation alike, so each Windows one renders exactly the
# WAV files that the Linux one writes below.
echo "== The ten factory sounds through the three modules: digests in demo-output/digests.txt"
digest_of() { sed -n 's/^digest: //p'; }
{
    printf '%-3s %-8s %-16s %-16s %-16s %s\n' "#" "input" "linux" "windows" "windows64" "check"
    for ((program = 0; program < 10; program++)); do
        for input in silence noise; do
            options=(--program "$program" --input "$input" --seconds 9)
            linux=$("$linux_tool" digest "$linux_module" "${options[@]}" | digest_of)
            windows=$(on_windows windows digest "${options[@]}" | digest_of)
            windows64=$(on_windows windows64 digest "${options[@]}" | digest_of)
            check=same
            [ -n "$linux" ] && [ "$linux" = "$windows" ] && [ "$linux" = "$windows64" ] || check=DIFFERENT
            printf '%-3s %-8s %-16s %-16s %-16s %s\n' "$((program + 1))" "$input" "$linux" "$windows" "$windows64" "$check"
        done
    done
} >"$top/demo-output/digests.txt"
cat "$top/demo-output/digests.txt"
if grep -q DIFFERENT "$top/demo-output/digests.txt"; then
    echo "demo.sh: $(grep -c DIFFERENT "$top/demo-output/digests.txt") renders differ between the modules" >&2
    exit 1
fi
echo "all three modules render the same bits"

bash "$top/demo/render_demo.sh" "$build/linux" "$top/demo-output"

if [ "$skip_install" = 0 ]; then
    mkdir -p "$HOME/.vst"
    cp "$build/linux/plugin/Vexmora.so" "$HOME/.vst/"
    echo "installed $HOME/.vst/Vexmora.so"
    # The module replaces that of an earlier install; a Vexmora.bnk saved
    # beside it stays.
    vst3_folder=$HOME/.vst3/Vexmora.vst3/Contents/x86_64-linux
    mkdir -p "$vst3_folder"
    cp "$build/linux/Vexmora.vst3/Contents/x86_64-linux/Vexmora.so" "$vst3_folder/"
    echo "installed $HOME/.vst3/Vexmora.vst3"
    mkdir -p "$HOME/.clap"
    cp "$build/linux/clap/Vexmora.clap" "$HOME/.clap/"
    echo "installed $HOME/.clap/Vexmora.clap"
    # The bundle's files replace those of an earlier install; a Vexmora.bnk
    # saved into the bundle stays.
    mkdir -p "$HOME/.lv2/Vexmora.lv2"
    cp "$build/linux/Vexmora.lv2/"* "$HOME/.lv2/Vexmora.lv2/"
    echo "installed $HOME/.lv2/Vexmora.lv2"
fi
