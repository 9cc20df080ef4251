#!/usr/bin/env bash
# Builds the Windows installer (NSIS) and a zip of the same files for users
# who place them by hand, from the two Windows cross-builds:
#   make_windows_installer.sh WIN32_BUILD_DIR WIN64_BUILD_DIR OUTPUT_DIR
# prints the installer's path, then the zip's.
set -euo pipefail
win32=$(cd "$1" && pwd)
win64=$(cd "$2" && pwd)
mkdir -p "$3"
output=$(cd "$3" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win64/CMakeCache.txt")
[ -n "$version" ] || { echo "make_windows_installer.sh: no version in $win64" >&2; exit 1; }
# Every format of both builds goes in; a build that lacks one is no release.
for file in "$win32/plugin/Vexmora.dll" "$win64/plugin/Vexmora.dll" \
    "$win32/Vexmora.vst3/Contents/x86-win/Vexmora.vst3" "$win64/Vexmora.vst3/Contents/x86_64-win/Vexmora.vst3" \
    "$win32/clap/Vexmora.clap" "$win64/clap/Vexmora.clap" "$win32/host/vexmora-host.exe" "$win64/host/vexmora-host.exe"; do
    [ -f "$file" ] || { echo "make_windows_installer.sh: $file is missing (build both Windows trees first)" >&2; exit 1; }
done

installer=$output/vexmora-$version-windows-setup.exe
makensis -V2 -DVERSION="$version" -DOUTPUT="$installer" -DSOURCE_DIR="$top" -DWIN32_BUILD="$win32" \
    -DWIN64_BUILD="$win64" "$here/vexmora.nsi" >/dev/null
echo "$installer"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$work/vexmora-$version-windows
mkdir -p "$folder/VST2 64-bit" "$folder/VST2 32-bit" "$folder/Tools"
cp "$win64/plugin/Vexmora.dll" "$folder/VST2 64-bit/"
cp "$win32/plugin/Vexmora.dll" "$folder/VST2 32-bit/"
# One VST 3 bundle holding both bitnesses: each host takes its own.
mkdir -p "$folder/VST3/Vexmora.vst3/Contents/x86_64-win" "$folder/VST3/Vexmora.vst3/Contents/x86-win"
cp "$win64/Vexmora.vst3/Contents/x86_64-win/Vexmora.vst3" "$folder/VST3/Vexmora.vst3/Contents/x86_64-win/"
cp "$win32/Vexmora.vst3/Contents/x86-win/Vexmora.vst3" "$folder/VST3/Vexmora.vst3/Contents/x86-win/"
mkdir -p "$folder/CLAP 64-bit" "$folder/CLAP 32-bit"
cp "$win64/clap/Vexmora.clap" "$folder/CLAP 64-bit/"
cp "$win32/clap/Vexmora.clap" "$folder/CLAP 32-bit/"
cp "$win64/host/vexmora-host.exe" "$folder/Tools/vexmora-host.exe"
cp "$win32/host/vexmora-host.exe" "$folder/Tools/vexmora-host-32.exe"
sed 's/$/\r/' "$top/README.md" >"$folder/README.txt"
sed 's/$/\r/' "$top/CHANGELOG.md" >"$folder/CHANGELOG.txt"
archive=$output/vexmora-$version-windows.zip
rm -f "$archive"
(cd "$work" && zip -q -r -X "$archive" "$(basename "$folder")")
echo "$archive"
