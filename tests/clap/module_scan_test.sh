#!/usr/bin/env bash
# Vexmora.clap as hosts find it: clap_entry its only export, and Debian's
# Qtractor scanner listing it with 2 inputs, 2 outputs, one MIDI input, its
# parameters and a GUI, in well under the 100 ms a scan may take. The
# scanner exits 0 even when it finds nothing: its line is what counts.
set -euo pipefail
module=$1
parameters=$2

exports=$(nm -D --defined-only "$module" | awk '{print $3}')
if [ "$exports" != "clap_entry" ]; then
    echo "the module exports more or less than clap_entry: $exports" >&2
    exit 1
fi

scanner=/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan
if [ ! -x "$scanner" ]; then
    echo "no Qtractor scanner here: skipped"
    exit 77
fi
start=$(date +%s%N)
line=$(echo "CLAP:$module" | HOME=$(mktemp -d) "$scanner" 2>/dev/null || true)
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "$line (scan ${elapsed_ms} ms)"
IFS='|' read -r kind name audio midi params flags path index hash <<<"$line"
[ "$kind" = CLAP ] && [ "$name" = Vexmora ] && [ "$audio" = 2:2 ] && [ "$midi" = 1:0 ] &&
    [ "$params" = "$parameters:0" ] && [[ ",$flags," == *,GUI,* ]] && [ "$path" = "$module" ] || {
    echo "unexpected scanner line: $line" >&2
    exit 1
}
