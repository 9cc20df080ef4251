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
source "$(dirname "$0")/../support/wine_display.sh"
wine_display 1600x900 "$work"

vst2=$(winepath -w "$windows_build/plugin/Vexmora.dll")
vst3=$(winepath -w "$windows_build/Vexmora.vst3")
wine "$windows_build/tests/windows/vexmora_vst3_editor_test.exe" "$vst2" "$vst3" | tr -d '\r' | tee "$work/editor.txt"
grep -qx '0 failed' "$work/editor.txt" || fail "the VST 3 editor differs from the VST 2 editor"
