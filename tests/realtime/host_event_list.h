// A host's event list for one block: MIDI and system-exclusive events in the
// order they are added, laid out as the interface's VstEvents record. Adding
// allocates; handing the list to the effect does not.
#pragma once

#include <deque>
#include <vector>

#include "platform/vst2/aeffect.h"

class HostEventList {
public:
    HostEventList() { rebuild(); }
    HostEventList(const HostEventList&) = delete;
    HostEventList& operator=(const HostEventList&) = delete;
    HostEventList(HostEventList&&) = default;
    HostEventList& operator=(HostEventList&&) = default;

    // Channels count from 1 to 16.
    HostEventList& midi(VstInt32 deltaFrames, int status, int data1, int data2);
    HostEventList& controlChange(VstInt32 deltaFrames, int channel, int controller, int value);
    HostEventList& programChange(VstInt32 deltaFrames, int channel, int program);
    HostEventList& sysex(VstInt32 deltaFrames);

    VstEvents* events() { return reinterpret_cast<VstEvents*>(record.data()); }

private:
    void rebuild();

    std::deque<VstMidiEvent> midiEvents;  // a deque keeps the addresses the record points to
    std::deque<VstMidiSysexEvent> sysexEvents;
    std::vector<VstEvent*> order;
    std::vector<VstIntPtr> record;  // the VstEvents record with as many pointers as events
};
