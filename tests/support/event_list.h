// A host's event list for one block: MIDI and system-exclusive events in the
// order they are added, laid out as the interface's VstEvents record. It has
// room for a fixed number of events and allocates nothing, so the real-time
// proofs can build and hand it over on an audio thread; the fuzzer, built
// apart from the test libraries, uses it too, so it lives in this header alone.
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "platform/vst2/aeffect.h"

class EventList {
public:
    static constexpr int kCapacity = 64;

    // Channels count from 1 to 16.
    EventList& midi(VstInt32 deltaFrames, int status, int data1, int data2)
    {
        VstMidiEvent& event = add(Kind::midi).midi;
        event = {};
        event.type = kVstMidiType;
        event.byteSize = sizeof(VstMidiEvent);
        event.deltaFrames = deltaFrames;
        event.midiData[0] = char(status);
        event.midiData[1] = char(data1);
        event.midiData[2] = char(data2);
        return *this;
    }
    EventList& controlChange(VstInt32 deltaFrames, int channel, int controller, int value)
    {
        return midi(deltaFrames, 0xB0 | (channel - 1), controller, value);
    }
    EventList& programChange(VstInt32 deltaFrames, int channel, int program)
    {
        return midi(deltaFrames, 0xC0 | (channel - 1), program, 0);
    }
    // A universal identity request: any bytes do, the effect only steps over it.
    EventList& sysex(VstInt32 deltaFrames)
    {
        VstMidiSysexEvent& event = add(Kind::sysex).sysex;
        event = {};
        event.type = kVstSysExType;
        event.byteSize = sizeof(VstMidiSysexEvent);
        event.deltaFrames = deltaFrames;
        event.dumpBytes = sizeof identityRequest;
        return *this;
    }
    // A null entry, as a careless host may leave in its list.
    EventList& empty()
    {
        add(Kind::none);
        return *this;
    }

    // The record points into this list, so the pointers are written at each
    // call: a list copied or moved since still hands over its own events.
    VstEvents* events()
    {
        VstEvent* table[kCapacity] = {};
        for (int i = 0; i < count; ++i) {
            if (kinds[i] == Kind::sysex) slots[i].sysex.sysexDump = identityRequest;
            if (kinds[i] != Kind::none) table[i] = reinterpret_cast<VstEvent*>(&slots[i]);
        }
        const VstInt32 numEvents = count;
        std::memcpy(record + offsetof(VstEvents, numEvents), &numEvents, sizeof numEvents);
        std::memcpy(record + offsetof(VstEvents, events), table, sizeof(VstEvent*) * std::size_t(count));
        return reinterpret_cast<VstEvents*>(record);
    }

private:
    enum class Kind : unsigned char { midi, sysex, none };
    union Slot {
        VstMidiEvent midi;
        VstMidiSysexEvent sysex;
    };

    Slot& add(Kind kind)
    {
        // A test that outgrows the list fails here rather than writing past it.
        if (count == kCapacity) throw std::length_error("EventList holds at most kCapacity events");
        kinds[count] = kind;
        return slots[count++];
    }

    Slot slots[kCapacity] = {};
    Kind kinds[kCapacity] = {};
    int count = 0;
    char identityRequest[6] = {char(0xF0), 0x7E, 0x7F, 0x06, 0x01, char(0xF7)};
    alignas(VstEvents) unsigned char record[offsetof(VstEvents, events) + sizeof(VstEvent*) * kCapacity] = {};
};
