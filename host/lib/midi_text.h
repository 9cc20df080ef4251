// A plain-text list of MIDI events at absolute frames, one a line:
//   FRAME cc CHANNEL CONTROLLER VALUE
//   FRAME pc CHANNEL PROGRAM
//   FRAME on CHANNEL KEY VELOCITY
//   FRAME off CHANNEL KEY VELOCITY
//   FRAME raw HH [HH [HH]]        (one to three bytes in hexadecimal)
// Channels count from 1 to 16; '#' starts a comment; blank lines are passed over.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/lib/midi_schedule.h"

namespace vsthost {

struct MidiTextResult {
    std::vector<TimedMidiEvent> events;  // in the order of the lines
    std::string error;                   // "line N: ..." on the first bad line
};

MidiTextResult parseMidiText(std::string_view text);

}  // namespace vsthost
