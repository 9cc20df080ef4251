# Sourced: a private, initialised Wine prefix inside the build folder, quiet.
# Usage: source scripts/wine_env.sh BUILD_DIR (or with WINEPREFIX already set)
export WINEPREFIX=${WINEPREFIX:-$1/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
fi
