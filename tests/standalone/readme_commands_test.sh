#!/usr/bin/env bash
# The README's two commands for the standalone program, as they stand there:
# its server command starts a server (under a private name, through
# JACK_DEFAULT_SERVER, which jackd and vexmora both follow) and its vexmora
# command runs and connects. The program is then ended as Ctrl-C would.
# Usage: readme_commands_test.sh README PROGRAM
set -euo pipefail
readme=$1
program=$2
fail() { echo "FAILED: $*"; exit 1; }

server_line=$(grep -m1 '^jackd -d dummy' "$readme" | sed 's/ *#.*//; s/ *&$//') || fail "no server command in the README"
run_line=$(grep -m1 '^build/linux/standalone/vexmora' "$readme" | sed 's/ *#.*//') || fail "no vexmora command in the README"

work=$(mktemp -d)
export JACK_DEFAULT_SERVER=vexmora-jack-test-readme-$$
export XDG_CONFIG_HOME=$work/config
server=
vexmora=
cleanup() {
    [ -n "$vexmora" ] && kill -KILL "$vexmora" 2>/dev/null || true
    [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

read -r -a server_words <<<"$server_line"
"${server_words[@]}" >"$work/jackd.log" 2>&1 &
server=$!
for _ in $(seq 200); do
    jack_lsp >/dev/null 2>&1 && break
    kill -0 "$server" 2>/dev/null || fail "the server command ended: $(cat "$work/jackd.log")"
    sleep 0.05
done

read -r -a run_words <<<"${run_line/build\/linux\/standalone\/vexmora/$program}"
# Headless here: the editor's own tests open its window.
"${run_words[@]}" --no-gui >"$work/out.txt" 2>"$work/err.txt" &
vexmora=$!
for _ in $(seq 200); do
    grep -q 'running as JACK client' "$work/out.txt" && break
    kill -0 "$vexmora" 2>/dev/null || fail "vexmora ended: $(cat "$work/err.txt")"
    sleep 0.05
done
grep -q 'running as JACK client' "$work/out.txt" || fail "vexmora did not start"
jack_lsp -c Vexmora:in_left | grep -q 'system:capture_1' || fail "the inputs are not connected"
jack_lsp -c Vexmora:out_right | grep -q 'system:playback_2' || fail "the outputs are not connected"
kill -INT "$vexmora"
status=0
wait "$vexmora" || status=$?
vexmora=
[ "$status" -eq 0 ] || fail "vexmora ended with $status after SIGINT: $(cat "$work/err.txt")"
[ -s "$XDG_CONFIG_HOME/Orbanel/Vexmora/standalone.state" ] || fail "no state was saved"
echo "the README's commands start a server, run vexmora and connect it"
