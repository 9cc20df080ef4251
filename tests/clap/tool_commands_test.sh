#!/usr/bin/env bash
# vexmora-host's commands on a CLAP module: info, params, chunk and digest,
# the same bits as the VST 2 module where both can say the same, and a
# program option refused with its reason (CLAP has no program list).
set -euo pipefail
tool=$1 clap=$2 vst2=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

"$tool" info "$clap" >"$work/info.txt"
for fact in 'id: "com.orbanel.vexmora"' 'name: "Vexmora"' 'vendor: "Orbanel"' 'num_inputs: 2' 'num_outputs: 2' \
    'num_params: 13' 'note_input.0.dialects: 2' 'extension.clap.state: yes' 'param.12.name: "Bypass"'; do
    grep -qxF "$fact" "$work/info.txt" || fail "info does not say $fact"
done
"$tool" params "$clap" | grep -q ' Volume .* -5.5 dB$' || fail "params does not show Volume in dB"

"$tool" chunk "$clap" --bank --save "$work/state.bin" >/dev/null
[ "$(stat -c %s "$work/state.bin")" = 9664 ] || fail "the state is not the 9664-byte record"
"$tool" chunk "$vst2" --bank --save "$work/bank.bin" >/dev/null
cmp <(tail -c +13 "$work/state.bin" | head -c 9648) "$work/bank.bin" || fail "the state's bank is not the VST 2 bank chunk"

# From a fresh instance, with the same MIDI: the same bits as the VST 2 module.
printf '0 cc 1 7 0\n20000 pc 1 4\n' >"$work/events.txt"
a=$("$tool" digest "$clap" --input noise --block 100 --seconds 2 --midi "$work/events.txt" --param Tuning=0.9)
b=$("$tool" digest "$vst2" --input noise --block 100 --seconds 2 --midi "$work/events.txt" --param Tuning=0.9)
[ "$a" = "$b" ] || fail "the CLAP module's digest differs from the VST 2 module's: $a / $b"

status=0
"$tool" digest "$clap" --program 3 2>"$work/error.txt" >/dev/null || status=$?
[ "$status" = 2 ] && grep -q 'out of range' "$work/error.txt" || fail "--program was not refused with exit 2"
echo "info, params, chunk and digest agree with the VST 2 module"
