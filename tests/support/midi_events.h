// A block's MIDI as the core takes it (a MidiEventList), for tests of the
// core without a format: entries in the order they are added, with room for
// a fixed number and no allocation, and entries that are not MIDI, which the
// core passes over.
#pragma once

#include <cstdint>
#include <stdexcept>

#include "interface/midi_event.h"

class MidiEvents final : public MidiEventList {
public:
    static constexpr int kCapacity = 64;

    // Channels count from 1 to 16.
    MidiEvents& midi(std::int32_t deltaFrames, int status, int data1, int data2)
    {
        Entry& entry = add(true);
        entry.event.deltaFrames = deltaFrames;
        entry.event.data[0] = std::uint8_t(status);
        entry.event.data[1] = std::uint8_t(data1);
        entry.event.data[2] = std::uint8_t(data2);
        return *this;
    }
    MidiEvents& controlChange(std::int32_t deltaFrames, int channel, int controller, int value)
    {
        return midi(deltaFrames, 0xB0 | (channel - 1), controller, value);
    }
    MidiEvents& programChange(std::int32_t deltaFrames, int channel, int program)
    {
        return midi(deltaFrames, 0xC0 | (channel - 1), program, 0);
    }
    // An entry that is not MIDI (a format's other kinds of event, an empty slot).
    MidiEvents& notMidi()
    {
        add(false);
        return *this;
    }

    const MidiEventList* events() const { return this; }

    std::int32_t size() const override { return count; }
    bool at(std::int32_t index, MidiEvent& event) const override
    {
        if (index < 0 || index >= count || !entries[index].isMidi) return false;
        event = entries[index].event;
        return true;
    }

private:
    struct Entry {
        MidiEvent event;
        bool isMidi = false;
    };

    Entry& add(bool isMidi)
    {
        // A test that outgrows the list fails here rather than writing past it.
        if (count == kCapacity) throw std::length_error("MidiEvents holds at most kCapacity events");
        entries[count] = Entry{};
        entries[count].isMidi = isMidi;
        return entries[count++];
    }

    Entry entries[kCapacity] = {};
    std::int32_t count = 0;
};
