#!/usr/bin/env bash
# A fresh Wine prefix for the Windows tests (Wine's first start takes a while).
set -euo pipefail
rm -rf "$1"
mkdir -p "$1"
WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
WINEPREFIX=$1 wineserver -w
[ -f "$1/system.reg" ] || { echo "Wine did not set up its prefix"; exit 1; }
