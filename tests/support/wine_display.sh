# Sourced by the Wine tests that show windows: a private X display for this
# test's Wine processes, so that pointer moves and pictures never meet another
# test's. wine_display starts it (SIZE as Xvfb takes it, e.g. 1600x900) and
# exports DISPLAY; at exit Wine's processes go first (they hold the
# display), then the server, then the test's work folder WORK.
# Usage: wine_display SIZE WORK
wine_display() {
    local size=$1
    wine_display_work=$2
    # A wine server left by a test without a display would keep its windows
    # from this one.
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$wine_display_work/display" 2>/dev/null &
    wine_display_pid=$!
    trap wine_display_cleanup EXIT
    for _ in $(seq 100); do [ -s "$wine_display_work/display" ] && break; sleep 0.1; done
    [ -s "$wine_display_work/display" ] || { echo "FAILED: Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -n 1 "$wine_display_work/display")"
}

wine_display_cleanup() {
    wineserver -k 2>/dev/null || true
    kill "$wine_display_pid" 2>/dev/null && { wait "$wine_display_pid" 2>/dev/null || true; }
    rm -rf "$wine_display_work"
}
