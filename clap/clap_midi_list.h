// One stretch of a block's CLAP input events as the effect's MIDI list, read
// in place: the entries are the list's events from `first` to `last`, and
// those that are not MIDI of the core space (parameter events, notes a host
// sends a MIDI port anyway, transport) are passed over. Frame offsets count
// from the stretch's start, as a VST 2 host's offsets count from its block's.
//
// Audio thread (or the main thread in flush): reset and read while the call
// that handed over the list lasts.
#pragma once

#include <cstdint>
#include <cstring>

#include "interface/midi_event.h"
#include "platform/clap/clap_events.h"

namespace clapedge {

class ClapMidiList final : public MidiEventList {
public:
    void reset(const clap::InputEvents* events, std::uint32_t firstIndex, std::uint32_t lastIndex,
               std::uint32_t stretchStart)
    {
        list = events;
        first = firstIndex;
        count = lastIndex > firstIndex ? static_cast<std::int32_t>(lastIndex - firstIndex) : 0;
        start = stretchStart;
    }

    std::int32_t size() const override { return list ? count : 0; }

    bool at(std::int32_t index, MidiEvent& event) const override
    {
        if (!list || index < 0 || index >= count) return false;
        const clap::EventHeader* header = list->get(list, first + static_cast<std::uint32_t>(index));
        if (!header || header->spaceId != clap::kCoreEventSpace || header->type != clap::kEventMidi ||
            header->size < sizeof(clap::EventMidi))
            return false;
        const auto* midi = reinterpret_cast<const clap::EventMidi*>(header);
        event.deltaFrames = header->time > start ? static_cast<std::int32_t>(header->time - start) : 0;
        std::memcpy(event.data, midi->data, sizeof event.data);
        return true;
    }

private:
    const clap::InputEvents* list = nullptr;
    std::uint32_t first = 0;
    std::int32_t count = 0;
    std::uint32_t start = 0;
};

}  // namespace clapedge
