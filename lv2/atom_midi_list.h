// The block's input sequence as the core's MIDI list, read in place: the
// entries are the sequence's events in order, and those that are not MIDI
// (the UI's messages) are passed over. Audio thread: reset and read while the
// run it belongs to lasts.
#pragma once

#include <cstdint>
#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include "interface/midi_event.h"

namespace lv2bundle {

class AtomMidiList final : public MidiEventList {
public:
    explicit AtomMidiList(std::uint32_t midiEventType) : midiType(midiEventType) {}

    // The sequence for the coming run; null for none.
    void reset(const LV2_Atom_Sequence* events)
    {
        sequence = events;
        count = 0;
        if (sequence)
            LV2_ATOM_SEQUENCE_FOREACH (sequence, event) ++count;
        rewind();
    }

    std::int32_t size() const override { return count; }

    // The core walks the list forwards; a cursor keeps that walk linear.
    bool at(std::int32_t index, MidiEvent& event) const override
    {
        if (index < 0 || index >= count) return false;
        if (index < cursorIndex) rewind();
        while (cursorIndex < index) {
            cursor = lv2_atom_sequence_next(cursor);
            ++cursorIndex;
        }
        if (cursor->body.type != midiType || cursor->body.size == 0) return false;
        const std::int64_t frames = cursor->time.frames;
        event.deltaFrames = frames < 0 ? 0 : frames > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(frames);
        std::memset(event.data, 0, sizeof event.data);
        std::memcpy(event.data, cursor + 1, cursor->body.size < 3 ? cursor->body.size : 3);
        return true;
    }

private:
    void rewind() const
    {
        cursor = sequence ? lv2_atom_sequence_begin(&sequence->body) : nullptr;
        cursorIndex = 0;
    }

    std::uint32_t midiType;
    const LV2_Atom_Sequence* sequence = nullptr;
    std::int32_t count = 0;
    mutable const LV2_Atom_Event* cursor = nullptr;
    mutable std::int32_t cursorIndex = 0;
};

}  // namespace lv2bundle
