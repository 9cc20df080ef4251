#!/usr/bin/env bash
# A fresh Wine prefix for the Windows tests (Wine's first start takes a while).
# It must be a 64-bit one: only that runs the 64-bit module as well.
set -euo pipefail
rm -rf "$1"
export WINEPREFIX=$1
source "$(dirname "$0")/../../scripts/wine_env.sh"
[ -f "$1/system.reg" ] || { echo "Wine did not set up its prefix"; exit 1; }
grep -qx '#arch=win64' "$1/system.reg" || { echo "Wine made a 32-bit prefix: is the 64-bit Wine (wine64) installed?"; exit 1; }
