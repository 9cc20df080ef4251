#!/usr/bin/env bash
# A fresh Wine prefix for the Windows tests (Wine's first start takes a while).
set -euo pipefail
rm -rf "$1"
export WINEPREFIX=$1
source "$(dirname "$0")/../../scripts/wine_env.sh"
[ -f "$1/system.reg" ] || { echo "Wine did not set up its prefix"; exit 1; }
