#!/usr/bin/env bash
# The Windows installer as a user runs it, silently (/S) into a fresh Wine
# prefix: every file where its hosts look, the uninstaller in the system's
# list of programs, the installed modules loaded by the installed host tools,
# and the uninstaller removing all of it. The zip holds the same files.
# Usage: windows_installer_test.sh WIN32_BUILD_DIR WIN64_BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
work=$(mktemp -d)
export WINEPREFIX=$work/prefix
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; exit 1; }

outputs=$(bash "$top/packaging/windows/make_windows_installer.sh" "$1" "$2" "$work/out")
installer=$(sed -n 1p <<<"$outputs")
archive=$(sed -n 2p <<<"$outputs")
echo "built $(basename "$installer") ($(stat -c %s "$installer") bytes) and $(basename "$archive") ($(stat -c %s "$archive") bytes)"

source "$top/scripts/wine_env.sh"
drive=$WINEPREFIX/drive_c
wine "$installer" /S
wineserver -w

expected=(
    "Program Files/Common Files/VST2/Vexmora.dll"
    "Program Files (x86)/Common Files/VST2/Vexmora.dll"
    "Program Files/Vexmora/vexmora-host.exe"
    "Program Files/Vexmora/vexmora-host-32.exe"
    "Program Files/Vexmora/README.txt"
    "Program Files/Vexmora/CHANGELOG.txt"
    "Program Files/Vexmora/uninstall.exe"
    "Program Files/Common Files/VST3/Vexmora.vst3/Contents/x86_64-win/Vexmora.vst3"
    "Program Files (x86)/Common Files/VST3/Vexmora.vst3/Contents/x86-win/Vexmora.vst3"
    "Program Files/Common Files/CLAP/Vexmora.clap"
    "Program Files (x86)/Common Files/CLAP/Vexmora.clap"
)
# The zip's listing, read whole: grep -q leaving a pipe early would fail
# unzip's writes (pipefail).
contents=$(unzip -l "$archive")
for file in "${expected[@]}"; do
    [ -f "$drive/$file" ] || fail "not installed: C:\\$file"
done
echo "installed ${#expected[@]} files where their hosts look"
cmp "$drive/Program Files/Common Files/VST2/Vexmora.dll" "$2/plugin/Vexmora.dll" || fail "the 64-bit VST 2 folder holds another DLL"
cmp "$drive/Program Files (x86)/Common Files/VST2/Vexmora.dll" "$1/plugin/Vexmora.dll" || fail "the 32-bit VST 2 folder holds another DLL"

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vexmora'
listing=$(wine reg query "$key" /reg:64 2>/dev/null | tr -d '\r')
grep -q 'DisplayName.*Vexmora' <<<"$listing" || fail "no Vexmora among the installed programs"
grep -q 'UninstallString.*uninstall.exe' <<<"$listing" || fail "the programs list has no uninstaller for Vexmora"

# Each installed tool loads the installed module of its own bitness.
for pair in "vexmora-host.exe|C:\\Program Files\\Common Files\\VST2\\Vexmora.dll" \
            "vexmora-host-32.exe|C:\\Program Files (x86)\\Common Files\\VST2\\Vexmora.dll" \
            "vexmora-host.exe|C:\\Program Files\\Common Files\\VST3\\Vexmora.vst3" \
            "vexmora-host-32.exe|C:\\Program Files (x86)\\Common Files\\VST3\\Vexmora.vst3" \
            "vexmora-host.exe|C:\\Program Files\\Common Files\\CLAP\\Vexmora.clap" \
            "vexmora-host-32.exe|C:\\Program Files (x86)\\Common Files\\CLAP\\Vexmora.clap"; do
    tool=${pair%%|*} module=${pair#*|}
    report=$(wine "$drive/Program Files/Vexmora/$tool" info "$module" | tr -d '\r') || fail "$tool info $module"
    grep -q 'Vexmora' <<<"$report" || fail "$tool does not load $module"
    echo "$tool loads $module"
done

# The zip: the same files for placing by hand.
for name in "VST2 64-bit/Vexmora.dll" "VST2 32-bit/Vexmora.dll" "VST3/Vexmora.vst3/Contents/x86_64-win/Vexmora.vst3" \
    "VST3/Vexmora.vst3/Contents/x86-win/Vexmora.vst3" "CLAP 64-bit/Vexmora.clap" "CLAP 32-bit/Vexmora.clap" \
    "Tools/vexmora-host.exe" "Tools/vexmora-host-32.exe"; do
    grep -q "/$name\$" <<<"$contents" || fail "the zip lacks $name"
done

wine "$drive/Program Files/Vexmora/uninstall.exe" /S
wineserver -w
for file in "${expected[@]}"; do
    [ ! -e "$drive/$file" ] || fail "the uninstaller left C:\\$file"
done
[ ! -e "$drive/Program Files/Vexmora" ] || fail "the uninstaller left its folder"
wine reg query "$key" /reg:64 >/dev/null 2>&1 && fail "the uninstaller left its entry in the programs list"
echo "uninstalled: no file and no entry left"
