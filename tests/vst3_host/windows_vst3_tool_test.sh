#!/usr/bin/env bash
# The Windows host tool under Wine on the Windows Vexmora.vst3 of the same
# cross-build, against the Linux tool on the Linux bundle: the same facts,
# output bits (MIDI controllers and program changes inside blocks, points
# at their frames) and state bytes; the state handed back is taken; a
# bundle without this platform's folder, or with a binary of the other
# bitness, is refused with the reason. Runs in the prefix WINEPREFIX names.
# Usage: windows_vst3_tool_test.sh WINDOWS_BUILD_DIR LINUX_TOOL LINUX_BUNDLE FOLDER OTHER_FOLDER
#   FOLDER is the build's own folder in a bundle (x86-win, x86_64-win), OTHER_FOLDER the other one.
set -euo pipefail
build=$1 linux_tool=$2 linux_bundle=$3 folder=$4 other=$5
windows_tool=$build/host/vexmora-host.exe
bundle=$build/Vexmora.vst3
source "$(dirname "$0")/../../scripts/wine_env.sh" "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
on_windows() { wine "$windows_tool" "$@" | tr -d '\r'; }
windows_path() { winepath -w "$1"; }
[ -f "$bundle/Contents/$folder/Vexmora.vst3" ] || fail "$bundle holds no Contents/$folder/Vexmora.vst3"
export VEXMORA_NO_DIALOGS=1

# Every fact but the binary's path.
"$linux_tool" info "$linux_bundle" | grep -v '^binary: ' >"$work/linux.txt"
on_windows info "$(windows_path "$bundle")" | grep -v '^binary: ' >"$work/windows.txt"
diff "$work/linux.txt" "$work/windows.txt" >/dev/null || { diff "$work/linux.txt" "$work/windows.txt" | head; fail "info differs"; }

printf '100 cc 1 7 20\n1000 pc 1 5\n1001 cc 1 1 90\n3000 on 1 60 100\n' >"$work/events.txt"
events_windows=$(windows_path "$work/events.txt")
while read -r -a options; do
    linux=$("$linux_tool" digest "$linux_bundle" --seconds 0.5 -q "${options[@]//EVENTS/$work/events.txt}" | grep '^digest: ')
    windows=$(on_windows digest "$(windows_path "$bundle")" --seconds 0.5 -q "${options[@]//EVENTS/$events_windows}" |
        grep '^digest: ')
    [ -n "$linux" ] && [ "$linux" = "$windows" ] || fail "digest ${options[*]}: Linux $linux, Windows $windows"
done <<'CASES'
--program 0 --input silence --block 512
--program 3 --input noise --block 64
--program 9 --input noise --block 4096
--input noise --midi EVENTS --block 1
--input noise --midi EVENTS --block 512
--input noise --param-at 3001:Mix=0.9 --block 64
CASES

"$linux_tool" chunk "$linux_bundle" --bank --save "$work/linux.bin" >/dev/null
on_windows chunk "$(windows_path "$bundle")" --bank --save "$(windows_path "$work/windows.bin")" >/dev/null
cmp -s "$work/linux.bin" "$work/windows.bin" || fail "the states differ"
loaded=$(on_windows chunk "$(windows_path "$bundle")" --bank --load "$(windows_path "$work/linux.bin")")
grep -qx 'chunk_load: taken' <<<"$loaded" || fail "the Linux state was not taken: $loaded"

# A bundle for the other platform only, and a binary of the other bitness in ours.
mkdir -p "$work/Other.vst3/Contents/$other" "$work/Wrong.vst3/Contents/$folder"
cp "$bundle/Contents/$folder/Vexmora.vst3" "$work/Other.vst3/Contents/$other/Other.vst3"
machine=$([ "$other" = x86-win ] && printf '\x4c\x01' || printf '\x64\x86')
{ printf 'MZ'; head -c 58 /dev/zero; printf '\x40\0\0\0PE\0\0'; printf '%s' "$machine"; head -c 200 /dev/zero; } \
    >"$work/Wrong.vst3/Contents/$folder/Wrong.vst3"
expect_refusal() {
    local result status=0
    result=$(wine "$windows_tool" info "$(windows_path "$1")" 2>&1 | tr -d '\r') || status=$?
    [ $status -eq 1 ] || fail "$1 was not refused (exit $status)"
    grep -qF "$2" <<<"$result" || fail "$1: the reason \"$2\" is missing from: $result"
}
expect_refusal "$work/Other.vst3" "has no Contents/$folder folder (it holds binaries for $other only)"
expect_refusal "$work/Wrong.vst3" "is built for $other, and this build of vexmora-host loads $folder binaries"
echo "passed: the Windows tool on the Windows bundle matches the Linux tool on the Linux bundle"
