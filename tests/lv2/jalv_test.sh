#!/usr/bin/env bash
# jalv runs the plug-in as a JACK client under a private dummy JACK server:
# its ports appear, it lists the 128 factory presets, takes a control value
# and applies a preset, and ends cleanly.
# Usage: jalv_test.sh BUNDLE
set -euo pipefail
bundle=$1
uri=urn:orbanel:vexmora
work=$(mktemp -d)
server=vexmora-lv2-test-$$
client=vexmora-lv2-$$
jackd_pid=
jalv_pid=
cleanup() {
    [ -n "$jalv_pid" ] && kill "$jalv_pid" 2>/dev/null && wait "$jalv_pid" 2>/dev/null
    [ -n "$jackd_pid" ] && kill "$jackd_pid" 2>/dev/null && wait "$jackd_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*"; [ -f "$work/jalv.out" ] && tail -40 "$work/jalv.out"; exit 1; }

export JACK_DEFAULT_SERVER=$server
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
for _ in $(seq 100); do
    jack_lsp >/dev/null 2>&1 && break
    sleep 0.1
done
jack_lsp >/dev/null 2>&1 || { cat "$work/jackd.log"; fail "the dummy JACK server did not start"; }

mkdir "$work/path"
ln -s "$bundle" "$work/path/Vexmora.lv2"
mkfifo "$work/commands"
LV2_PATH="$work/path:/usr/lib/lv2" jalv -x -n "$client" "$uri" <"$work/commands" >"$work/jalv.out" 2>"$work/jalv.err" &
jalv_pid=$!
exec 3>"$work/commands"
for _ in $(seq 100); do
    jack_lsp | grep -qx "$client:out_right" && break
    sleep 0.1
done
for port in in_left in_right out_left out_right events_in; do
    jack_lsp | grep -qx "$client:$port" || fail "no JACK port $client:$port"
done

printf 'presets\nset mix 0.5\ncontrols\npreset %s#preset003\ncontrols\n' "$uri" >&3
sleep 1
exec 3>&-
wait "$jalv_pid" || fail "jalv exited with $?"
jalv_pid=

presets=$(grep -c "^.*$uri#preset[0-9]\{3\} (" "$work/jalv.out" || true)
[ "$presets" -eq 128 ] || fail "jalv lists $presets presets, not 128"
grep -q "$uri#preset001 (001 Rombo)" "$work/jalv.out" || fail "preset 1 is not 001 Rombo"
# An unnamed program is named by its number, not left empty.
grep -q "$uri#preset128 (128)" "$work/jalv.out" || fail "preset 128 is not named 128"
grep -q 'mix = 0.500000' "$work/jalv.out" || fail "the control value was not taken"
# Program 3, "Crazy", sets Timbre to 0.9327103.
grep -q 'timbre = 0.932710' "$work/jalv.out" || fail "the preset was not applied"
if grep -qi 'error' "$work/jalv.out" "$work/jalv.err"; then cat "$work/jalv.err"; fail "jalv reports an error"; fi
echo "passed: jalv ran $uri under JACK server $server"
