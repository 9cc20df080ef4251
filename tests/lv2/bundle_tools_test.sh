#!/usr/bin/env bash
# The bundle through Debian's LV2 tools.
#   bundle_tools_test.sh validate BUNDLE   lv2_validate finds no error in its files
#   bundle_tools_test.sh lv2info BUNDLE    lilv reads it without an error (lv2info exits 0 even then)
#   bundle_tools_test.sh install BUILD     cmake --install puts a bundle lilv finds into lib/lv2
set -euo pipefail
mode=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
uri=urn:orbanel:vexmora

# lv2info with a search path of this bundle and the system's LV2 vocabulary bundles (/usr/lib/lv2).
lv2info_of() {
    LV2_PATH="$1:/usr/lib/lv2" lv2info "$uri" >"$work/info.out" 2>"$work/info.err" || fail "lv2info exited $?"
    if grep -q 'error:' "$work/info.err"; then
        cat "$work/info.err"
        fail "lv2info reports errors"
    fi
    head -n 1 "$work/info.out" | grep -qx "$uri" || fail "lv2info does not find $uri under $1"
}

case $mode in
validate)
    bundle=$2
    output=$(lv2_validate "$bundle"/*.ttl 2>&1) || { echo "$output" | grep -v '^Skipping'; fail "lv2_validate exited non-zero"; }
    echo "$output" | grep -v '^Skipping'
    echo "$output" | grep -q '^Found 0 errors' || fail "lv2_validate found errors"
    ;;
lv2info)
    # A search path of its own, so nothing else in the build folder is read as a bundle.
    mkdir "$work/path"
    ln -s "$2" "$work/path/Vexmora.lv2"
    lv2info_of "$work/path"
    ;;
install)
    cmake --install "$2" --prefix "$work/prefix" >/dev/null
    bundle=$work/prefix/lib/lv2/Vexmora.lv2
    for file in manifest.ttl vexmora.ttl vexmora_ui.ttl presets.ttl Vexmora.so Vexmora_ui.so; do
        [ -f "$bundle/$file" ] || fail "no lib/lv2/Vexmora.lv2/$file"
    done
    lv2info_of "$work/prefix/lib/lv2"
    ;;
*) fail "unknown mode $mode" ;;
esac
echo "passed: $mode"
