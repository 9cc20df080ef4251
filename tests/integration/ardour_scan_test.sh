#!/usr/bin/env bash
# A real Linux host's plug-in scanner must find the module and read its
# identity. The scanner exits 0 even when it finds nothing, so the test reads
# the cache entry it writes under a private home folder.
set -euo pipefail
module=$1
scanner_dir=${ARDOUR_LIB_DIR:-/usr/lib/ardour7}
scanner=$scanner_dir/ardour-vst-scanner
[ -x "$scanner" ] || { echo "no scanner at $scanner (Debian package ardour)"; exit 1; }

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
(cd "$home" && env -u XDG_CACHE_HOME HOME="$home" LD_LIBRARY_PATH="$scanner_dir" \
    timeout 120 "$scanner" -f "$module" </dev/null)

entry=$(find "$home/.cache" -name '*.v2i' | head -n 1)
[ -n "$entry" ] || { echo "the scanner wrote no cache entry"; exit 1; }
cat "$entry"

expect() {
    grep -q -- "$1" "$entry" || { echo "missing in the cache entry: $1"; exit 1; }
}
expect 'name="Vexmora"'
expect 'creator="Orbanel"'
expect 'n_inputs="2"'
expect 'n_outputs="2"'
id=$(sed -n 's/.*<VST2Info id="\([0-9]*\)".*/\1/p' "$entry")
fourcc=$(printf "\\x$(printf %x $(((id >> 24) & 255)))\\x$(printf %x $(((id >> 16) & 255)))\\x$(printf %x $(((id >> 8) & 255)))\\x$(printf %x $((id & 255)))")
[ "$fourcc" = "3938" ] || { echo "unique ID $id reads \"$fourcc\", not \"3938\""; exit 1; }
echo "found Vexmora by Orbanel, 2 in, 2 out, unique ID \"$fourcc\""
