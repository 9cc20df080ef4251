#!/usr/bin/env bash
# The bundle as hosts and the system's tools see it.
#   bundle_test.sh exports BUNDLE          the module exports exactly the three functions hosts look up
#   bundle_test.sh ardour BUNDLE           Ardour's scanner takes it and caches our identity and buses
#   bundle_test.sh scan BUNDLE PROBE       a host's scan takes well under 100 ms; the factory touches no file
#   bundle_test.sh install BUILD           cmake --install puts the bundle under lib/vst3
set -euo pipefail
what=$1 bundle=$2
# The module's folder in the bundle: this build's platform (x86_64-linux, aarch64-linux).
platform=${VST3_PLATFORM_FOLDER:-x86_64-linux}
module=$bundle/Contents/$platform/Vexmora.so
fail() { echo "FAILED: $*"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $what in
exports)
    [ -f "$module" ] || fail "no $module"
    exports=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | xargs)
    [ "$exports" = "GetPluginFactory ModuleEntry ModuleExit" ] || fail "the module exports \"$exports\""
    echo "exports: $exports"
    ;;
ardour)
    scanner=/usr/lib/ardour7/ardour-vst3-scanner
    [ -x $scanner ] || fail "no $scanner (Debian's ardour package)"
    # A private home: the cache lands there and nothing of the user's is read.
    HOME=$work XDG_CACHE_HOME=$work/.cache LD_LIBRARY_PATH=/usr/lib/ardour7 $scanner -v "$bundle" >"$work/log" 2>&1 ||
        { cat "$work/log"; fail "the scanner exited with $?"; }
    cache=$(find "$work/.cache/ardour7/vst" -name '*.v3i' | head -n 1)
    [ -n "$cache" ] || { cat "$work/log"; fail "no cache file written"; }
    info=$(grep '<VST3Info' "$cache") || fail "no VST3Info in $(cat "$cache")"
    for field in 'uid="565354333933387665786D6F72610000"' 'name="Vexmora"' 'vendor="Orbanel"' \
                 'category="Fx|Delay|Stereo"' 'n_inputs="2"' 'n_outputs="2"' 'n_aux_inputs="0"' \
                 'n_midi_inputs="1"' 'n_midi_outputs="0"'; do
        [[ $info == *"$field"* ]] || fail "the cache lacks $field: $info"
    done
    echo "$info"
    ;;
scan)
    probe=$3
    # The fastest of three runs, as a host's scan at start has the machine to itself.
    best=
    for run in 1 2 3; do
        ms=$("$probe" "$module") || fail "the probe failed on $module"
        best=$(awk -v a="$ms" -v b="${best:-$ms}" 'BEGIN {print (a < b ? a : b)}')
    done
    awk -v ms="$best" 'BEGIN {exit !(ms < 100)}' || fail "the scan took $best ms"
    echo "scan: $best ms"
    strace -f -qq -e trace=%file -o "$work/trace" "$probe" "$module" >/dev/null || fail "the probe failed under strace"
    between=$(sed -n '/vexmora-scan-factory-begins/,/vexmora-scan-factory-ends/p' "$work/trace")
    [ "$(wc -l <<<"$between")" -eq 2 ] || fail "the factory touched files: $between"
    ;;
install)
    build=$2
    cmake --install "$build" --prefix "$work/prefix" >/dev/null
    installed=$work/prefix/lib/vst3/Vexmora.vst3/Contents/$platform/Vexmora.so
    [ -f "$installed" ] || fail "no $installed after cmake --install"
    cmp -s "$installed" "$build/Vexmora.vst3/Contents/$platform/Vexmora.so" || fail "the installed module differs"
    ;;
*)
    fail "unknown check $what"
    ;;
esac
