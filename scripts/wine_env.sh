# Sourced: a private, initialised Wine prefix inside the build folder, quiet.
# The prefix is a 64-bit one, which runs the 32-bit and the 64-bit Windows
# builds alike.
# Usage: source scripts/wine_env.sh BUILD_DIR (or with WINEPREFIX already set)
if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX=$1/wineprefix
    # Ours alone: one made before the 64-bit Wine was installed runs only
    # 32-bit programs, and is made again.
    if [ -f "$WINEPREFIX/system.reg" ] && ! grep -qx '#arch=win64' "$WINEPREFIX/system.reg"; then
        rm -rf "$WINEPREFIX"
    fi
fi
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
fi
