#!/usr/bin/env bash
# A Windows Vexmora.clap under Wine, driven by the Windows host tool, against
# the Linux module driven by the Linux one.
# Usage: windows_clap_test.sh CASE LINUX_TOOL LINUX_MODULE WINDOWS_BUILD_DIR OBJECT_FORMAT
set -euo pipefail
case_name=$1 linux_tool=$2 linux_module=$3 windows_build=$4 format=${5:-}
windows_tool=$windows_build/host/vexmora-host.exe
windows_module=$windows_build/clap/Vexmora.clap
: "${WINEPREFIX:?the Wine prefix fixture sets WINEPREFIX}"
export WINEDEBUG=-all

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
on_windows() { wine "$windows_tool" "$@" | tr -d '\r'; }
fail() { echo "FAILED: $*"; exit 1; }
module=$(winepath -w "$windows_module")
source "$(dirname "$0")/../support/wine_display.sh"

case $case_name in
exports)
    objdump -f "$windows_module" | grep -q "file format $format" || fail "not a $format module"
    names=$(objdump -p "$windows_module" | sed -n '/Ordinal\/Name Pointer/,/^$/p' | sed -n 's/^\s*\[ *[0-9]*\] //p')
    [ "$names" = clap_entry ] || fail "the module exports \"$names\", not clap_entry alone"
    echo "the module exports clap_entry alone"
    ;;
editor)
    # A display of our own.
    wine_display 1600x600 "$work"
    wine "$windows_build/tests/windows/vexmora_clap_editor_test.exe" "$module" | tr -d '\r' | tee "$work/editor.txt"
    grep -qx '0 failed' "$work/editor.txt" || fail "the editor did not embed as a CLAP host embeds it"
    ;;
check)
    on_windows check "$module" | tee "$work/check.txt"
    grep -qx '0 failed' "$work/check.txt" || fail "a check failed under Wine"
    ;;
sound)
    # Programs chosen by MIDI program change at chosen frames, parameters
    # set before the first block: the output is chaotic, so equal digests
    # mean both builds do every operation alike.
    printf '0 pc 1 %s\n30000 cc 3 7 90\n61000 pc 16 %s\n90001 pc 1 9\n' 3 7 >"$work/events.txt"
    for settings in "--block 1 --seconds 1" "--block 17" "--block 512" "--block 2027 --rate 48000" \
        "--block 4096 --input silence" "--param Random=1 --param Feedback=1 --block 333 --rate 96000"; do
        read -r -a options <<<"$settings --midi EVENTS"
        [[ " ${options[*]} " == *" --input "* ]] || options+=(--input noise)
        [[ " ${options[*]} " == *" --seconds "* ]] || options+=(--seconds 3)
        "$linux_tool" digest "$linux_module" "${options[@]/EVENTS/$work/events.txt}" >"$work/linux.txt"
        on_windows digest "$module" "${options[@]/EVENTS/$(winepath -w "$work/events.txt")}" >"$work/windows.txt"
        grep -qx 'non_finite: 0' "$work/linux.txt" || fail "non-finite output with $settings"
        diff -u "$work/linux.txt" "$work/windows.txt" || fail "the two modules sound different with $settings"
    done
    echo "both modules render the same bits"
    ;;
state)
    "$linux_tool" chunk "$linux_module" --bank --save "$work/linux.bin" >/dev/null
    on_windows chunk "$module" --bank --save "$(winepath -w "$work/windows.bin")" >/dev/null
    cmp "$work/linux.bin" "$work/windows.bin" || fail "a fresh instance's state differs"
    on_windows chunk "$module" --bank --load "$(winepath -w "$work/linux.bin")" | grep -qx 'state_load: done' ||
        fail "the Windows module refused the Linux module's state"
    head -c 9000 "$work/linux.bin" >"$work/short.bin"
    status=0
    on_windows chunk "$module" --bank --load "$(winepath -w "$work/short.bin")" >/dev/null 2>&1 || status=$?
    [ "$status" = 1 ] || fail "a short state was not refused"
    echo "both modules hand out and take the same state"
    ;;
esac
