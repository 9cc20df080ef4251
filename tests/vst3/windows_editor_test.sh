#!/usr/bin/env bash
# A Windows build's VST 3 editor under Wine beside its VST 2 editor, at the
# normal and the double size, on a display of its own.
# Usage: windows_editor_test.sh WINDOWS_BUILD_DIR
set -euo pipefail
windows_build=$1
: "${WINEPREFIX:?the Wine prefix fixture sets WINEPREFIX}"
export WINEDEBUG=-all
fail() { echo "FAILED: $*"; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    # Wine's processes hold the display: they go first.
    wineserver -k 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# A wine server left by a test without a display would keep its windows from any.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$work/display")"

vst2=$(winepath -w "$windows_build/plugin/Vexmora.dll")
vst3=$(winepath -w "$windows_build/Vexmora.vst3")
wine "$windows_build/tests/windows/vexmora_vst3_editor_test.exe" "$vst2" "$vst3" | tr -d '\r' | tee "$work/editor.txt"
grep -qx '0 failed' "$work/editor.txt" || fail "the VST 3 editor differs from the VST 2 editor"
