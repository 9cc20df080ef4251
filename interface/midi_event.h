// MIDI as the core takes it, whatever the format delivered: a list that the
// host hands over for the coming block and that stays valid until that block
// ends. Each format edge wraps its own list (a VST 2 event list, an LV2 atom
// sequence, a JACK port buffer) without copying it.
#pragma once

#include <cstdint>

struct MidiEvent {
    // Where in the block the event is due, counted as the host's frame
    // offsets are (the core's delivery rule says which sample that is).
    std::int32_t deltaFrames = 0;
    std::uint8_t data[3] = {};
};

// Audio thread: read while the block it was handed over for runs.
class MidiEventList {
public:
    virtual ~MidiEventList() = default;
    // How many entries the list holds.
    virtual std::int32_t size() const = 0;
    // Entry index as MIDI; false when that entry is missing or not MIDI (it
    // is passed over).
    virtual bool at(std::int32_t index, MidiEvent& event) const = 0;
};
