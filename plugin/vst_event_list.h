// A host's VST 2 event list as the effect's MIDI list, read in place: the
// host keeps it valid until the block it was sent for ends.
//
// Audio thread (or the user-interface thread, never during a block).
#pragma once

#include <cstring>

#include "interface/midi_event.h"
#include "platform/vst2/aeffect.h"

class VstEventList : public MidiEventList {
public:
    void reset(const VstEvents* hostList) { list = hostList; }

    std::int32_t size() const override { return list ? list->numEvents : 0; }

    bool at(std::int32_t index, MidiEvent& event) const override
    {
        const VstEvent* const entry = list->events[index];
        if (!entry || entry->type != kVstMidiType) return false;
        const auto& midi = *reinterpret_cast<const VstMidiEvent*>(entry);
        event.deltaFrames = midi.deltaFrames;
        std::memcpy(event.data, midi.midiData, sizeof event.data);
        return true;
    }

private:
    const VstEvents* list = nullptr;
};
