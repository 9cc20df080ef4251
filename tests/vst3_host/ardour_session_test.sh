#!/usr/bin/env bash
# Ardour, headless (ardour7-lua on its dummy back-end with a sine at its
# inputs), puts a VST 3 plug-in on a stereo track, optionally chooses one of
# its programs, changes a parameter, hears it (the track's meter after the
# plug-in), saves, reopens: the parameter, the program and the level come back,
# and the state container the session holds is one our tool reads and the
# plug-in takes.
# Ardour finds a VST 3 plug-in only in its scanner's cache, so the scanner
# runs first, with the same private home.
# Usage: ardour_session_test.sh TOOL BUNDLE NAME PARAMETER VALUE [PROGRAM [DB]]
#   TOOL is vexmora-host;
#   PARAMETER counts as Ardour does (every parameter the plug-in lists but
#   the program change); PROGRAM is a program's name, empty for none; DB is
#   how far the level may move between two runs of the same sound (0.1 dB by
#   default; more for an effect whose sound moves by itself). The changes
#   must move the level by more than 3 dB from the plug-in's defaults.
set -euo pipefail
tool=$1 bundle=$2 name=$3 parameter=$4 value=$5 program=${6:-} tolerance=${7:-0.1}
command -v ardour7-lua >/dev/null || { echo "no ardour7-lua (Debian package ardour)"; exit 1; }
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "no $scanner (Debian package ardour)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; [ -f "$work/ardour.out" ] && tail -30 "$work/ardour.out"; exit 1; }
mkdir -p "$work/path" "$work/home/.cache"
ln -s "$(realpath "$bundle")" "$work/path/$(basename "$bundle")"
export HOME=$work/home XDG_CACHE_HOME=$work/home/.cache VST3_PATH=$work/path

LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 "$scanner" -q "$work/path/$(basename "$bundle")" >"$work/scan.out" 2>&1 ||
    { cat "$work/scan.out"; fail "the scanner exited $?"; }
grep -q "name=\"$name\"" "$HOME"/.cache/ardour7/vst/*.v3i || fail "the scanner's cache names no $name"

session=$work/session
cat >"$work/session.lua" <<LUA
io.stdout:setvbuf("no")
AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Sine Wave")

-- The level after the plug-in: the highest of the meter's peaks over three
-- seconds, once a second of blocks has run (on a loaded machine the dummy
-- back-end takes its time; an effect that moves needs a while to show its peak).
function level(track)
  ARDOUR.LuaAPI.usleep(1000000)
  -- The meter falls slowly from what it showed before the change.
  track:peak_meter():reset_max()
  ARDOUR.LuaAPI.usleep(250000)
  local highest = -200
  for i = 1, 12 do
    ARDOUR.LuaAPI.usleep(250000)
    highest = math.max(highest, track:peak_meter():meter_level(0, ARDOUR.MeterType.MeterPeak))
  end
  return string.format("%.2f", highest)
end

function report(when, track, plugin)
  local value = ARDOUR.LuaAPI.get_processor_param(plugin, $parameter, true)
  local chosen = plugin:to_insert():plugin(0):last_preset().label
  print(string.format("%s: value=%.4f program=%s", when, value, chosen))
  print(when .. " level: " .. level(track))
end

local s = create_session("$session", "session", 48000)
assert(s, "no session")
local track = s:new_audio_track(2, 2, nil, 1, "Effect", ARDOUR.PresentationInfo.max_order,
                                ARDOUR.TrackMode.Normal, true):front()
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)
local plugin = ARDOUR.LuaAPI.new_plugin(s, "$name", ARDOUR.PluginType.VST3, "")
assert(not plugin:isnil(), "no plug-in")
assert(track:add_processor_by_index(plugin, 0, nil, true) == 0, "not inserted")
print("default level: " .. level(track))
if "$program" ~= "" then
  local inner = plugin:to_insert():plugin(0)
  local preset = inner:preset_by_label("$program")
  assert(preset, "no program $program")
  assert(inner:load_preset(preset), "program $program not chosen")
end
assert(ARDOUR.LuaAPI.set_processor_param(plugin, $parameter, $value), "parameter not set")
report("saved", track, plugin)
s:save_state("", false, false, false, false, false)
close_session()

s = load_session("$session", "session")
assert(s, "the session does not reopen")
for route in s:get_routes():iter() do
  local processor = route:nth_plugin(0)
  if not processor:isnil() then report("reopened", route:to_track(), processor) end
end
close_session()
LUA

timeout 120 ardour7-lua "$work/session.lua" >"$work/ardour.out" 2>&1 || fail "ardour7-lua exited $?"
line() { grep "^$1: " "$work/ardour.out" | sed "s/^$1: //"; }
saved=$(line saved) reopened=$(line reopened)
[ -n "$saved" ] || fail "the plug-in's settings were not read before the save"
[ -n "$reopened" ] || fail "the plug-in did not come back"
initial=$(line "default level") before=$(line "saved level") after=$(line "reopened level")
echo "defaults: level $initial dBFS"
echo "saved:    $saved, level $before dBFS"
echo "reopened: $reopened, level $after dBFS"
[ "$saved" = "$reopened" ] || fail "the value or the program differ after reopening"
# The sine's peak through the plug-in: moved by the changes, back after reopening.
awk -v a="$before" -v b="$after" -v d="$tolerance" 'BEGIN { exit !(a > -100 && b > -100 && a - b <= d && b - a <= d) }' ||
    fail "the sound differs after reopening (or the track was silent: the plug-in never ran)"
awk -v a="$before" -v i="$initial" 'BEGIN { exit !(a - i > 3 || i - a > 3) }' ||
    fail "the changes did not change the sound, so its return proves nothing"
grep -q "<Processor[^>]*type=\"vst3\"" "$session/session.ardour" || fail "the session holds no VST 3 processor"
# The session's state container, handed to the plug-in by our own host.
sed -n 's/.*<chunk>\([^<]*\)<\/chunk>.*/\1/p' "$session/session.ardour" | head -n 1 | base64 -d >"$work/ardour.vstpreset" ||
    fail "the session's chunk is no base64"
loaded=$("$tool" chunk "$bundle" --bank --load "$work/ardour.vstpreset" 2>&1) || fail "our host refused Ardour's state: $loaded"
grep -qx 'chunk_load: taken' <<<"$loaded" || fail "the plug-in did not take Ardour's state: $loaded"
echo "passed: Ardour saved and reopened the session with the plug-in's state"
