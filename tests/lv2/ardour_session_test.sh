#!/usr/bin/env bash
# Ardour, headless (ardour7-lua on its dummy back-end), saves a session with
# the plug-in on a track and a changed control, and reopens it: the control
# comes back, and the state saved again holds the same bank, byte for byte.
# A second track's instance is given "003 Crazy" from Ardour's presets: its
# program comes back with the session, with Crazy's 12 values in Ardour's
# controls.
# Usage: ardour_session_test.sh BUNDLE
set -euo pipefail
bundle=$1
command -v ardour7-lua >/dev/null || { echo "no ardour7-lua (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; [ -f "$work/ardour.out" ] && tail -30 "$work/ardour.out"; exit 1; }
mkdir "$work/path" "$work/home"
ln -s "$bundle" "$work/path/Vexmora.lv2"
session=$work/session

cat >"$work/session.lua" <<LUA
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session("$session", "session", 48000)
assert(s, "no session")
local track = s:new_audio_track(2, 2, nil, 1, "Vexmora", ARDOUR.PresentationInfo.max_order,
                                ARDOUR.TrackMode.Normal, true):front()
local plugin = ARDOUR.LuaAPI.new_plugin(s, "urn:orbanel:vexmora", ARDOUR.PluginType.LV2, "")
assert(not plugin:isnil(), "no plug-in")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "not inserted")
assert(ARDOUR.LuaAPI.set_processor_param(plugin, 3, 0.125), "Mix not set")
local second = s:new_audio_track(2, 2, nil, 1, "Preset", ARDOUR.PresentationInfo.max_order,
                                 ARDOUR.TrackMode.Normal, true):front()
local preset = ARDOUR.LuaAPI.new_plugin(s, "urn:orbanel:vexmora", ARDOUR.PluginType.LV2, "")
assert(second:add_processor_by_index(preset, 0, nil, true) == 0, "not inserted")
local crazy = preset:to_insert():plugin(0):preset_by_label("003 Crazy")
assert(crazy and crazy.valid, "no preset labelled 003 Crazy")
assert(preset:to_insert():plugin(0):load_preset(crazy), "the preset did not load")
-- Blocks run meanwhile: the plug-in takes the new value into its bank (a
-- port's value reaches the effect at the next block, so a save before any
-- block would miss it; on a loaded machine the dummy back-end takes time).
ARDOUR.LuaAPI.usleep(2000000)
s:save_state("", false, false, false, false, false)
close_session()

s = load_session("$session", "session")
assert(s, "the session does not reopen")
for route in s:get_routes():iter() do
  local processor = route:nth_plugin(0)
  if not processor:isnil() then
    local values = ""
    for i = 0, 11 do values = values .. string.format(" %.6f", ARDOUR.LuaAPI.get_processor_param(processor, i, true)) end
    print("reopened " .. route:name() .. ": " .. processor:display_name() .. " mix=" ..
          ARDOUR.LuaAPI.get_processor_param(processor, 3, true) .. " values" .. values)
  end
end
s:save_state("", false, false, false, false, false)
close_session()
LUA

HOME=$work/home LV2_PATH="$work/path:/usr/lib/lv2" timeout 120 ardour7-lua "$work/session.lua" >"$work/ardour.out" 2>&1 ||
    fail "ardour7-lua exited $?"
grep -q '^reopened Vexmora: Vexmora mix=0.125 ' "$work/ardour.out" || fail "the plug-in or its Mix value did not come back"
# Program 3 "Crazy"'s values, as the factory bank holds them.
crazy=" 0.235514 0.224299 0.841121 0.900000 0.932710 0.332710 0.071028 0.893458 0.168224 0.100000 1.000000 0.000000"
grep -q "^reopened Preset: Vexmora mix=.* values$crazy\$" "$work/ardour.out" || fail "the preset's values did not come back"

# A save that finds the state changed writes a state folder of its own
# (Ardour keeps the last one when nothing changed): for each instance, the
# first and the last must hold the same bank.
bank_of() { sed -n '/urn:orbanel:vexmora#bank> """/,/"""/p' "$1" | tr -d ' \t\n' | sed 's/.*bank>"""//; s/""".*//'; }
program_of() { sed -n 's/.*urn:orbanel:vexmora#program> "\([0-9]*\)"^^xsd:int.*/\1/p' "$1"; }
instances=0
for instance in "$session"/plugins/*/; do
    states=$(find "$instance" -name state.ttl | sort -V)
    [ -n "$states" ] || continue
    instances=$((instances + 1))
    # Here-strings, not pipes: a reader that stops early must not fail its
    # writer (pipefail) on a loaded machine.
    first=$(bank_of "$(head -n 1 <<<"$states")")
    last=$(bank_of "$(tail -n 1 <<<"$states")")
    [ -n "$first" ] || fail "the saved state holds no bank"
    [ "$first" = "$last" ] || fail "the bank saved after reopening differs"
    case $(program_of "$(tail -n 1 <<<"$states")") in
    0)
        # Program 1's Mix inside the bank image (after 12 parameter records of
        # 36 bytes, the program's 24-byte name and three values): 0.125 as
        # little-endian bits.
        base64 -d <<<"$first" >"$work/bank.bin"
        mix=$(od -An -tx1 -j $((432 + 24 + 3 * 4)) -N 4 "$work/bank.bin" | tr -d ' ')
        [ "$mix" = 0000003e ] || fail "the bank holds Mix as $mix, not 0.125"
        mixed=yes ;;
    2) preset=yes ;;  # the preset chose program 3 and left the bank alone
    *) fail "a saved state holds no program, or the wrong one" ;;
    esac
done
[ "$instances" = 2 ] || fail "Ardour saved the state of $instances instances, not 2"
[ "${mixed:-}" = yes ] && [ "${preset:-}" = yes ] || fail "the states are not the Mix change's and the preset's"
echo "passed: Ardour saved and reopened the session with its state"
