// Standard MIDI Files (format 0 and 1) turned into events at absolute frame
// positions, through the file's tempo map, at a given sample rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/midi_schedule.h"

namespace vsthost {

struct MidiFileResult {
    std::vector<TimedMidiEvent> events;  // channel messages only, in file order within a tick
    std::string error;                   // empty on success
};

MidiFileResult readStandardMidiFile(const std::vector<std::uint8_t>& bytes, double sampleRate);

}  // namespace vsthost
