#!/usr/bin/env bash
# A Windows build's bundle under Wine against the Linux bundle: the same
# probe (built for each) prints the same class id, sound digest and state.
# Usage: windows_bundle_test.sh LINUX_PROBE LINUX_BUNDLE WINDOWS_PROBE WINDOWS_BUNDLE FOLDER
set -euo pipefail
linux_probe=$1 linux_bundle=$2 windows_probe=$3 windows_bundle=$4 folder=$5
: "${WINEPREFIX:?the Wine prefix fixture sets WINEPREFIX}"
export WINEDEBUG=-all
fail() { echo "FAILED: $*"; exit 1; }

linux=$("$linux_probe" "$linux_bundle/Contents/x86_64-linux/Vexmora.so") || fail "the Linux probe failed"
windows=$(wine "$windows_probe" "$(winepath -w "$windows_bundle/Contents/$folder/Vexmora.vst3")" | tr -d '\r') ||
    fail "the Windows probe failed under Wine"
echo "$windows"
[ "$windows" = "$linux" ] || fail "the Windows bundle answers otherwise than the Linux one:
$(diff <(echo "$linux") <(echo "$windows"))"
