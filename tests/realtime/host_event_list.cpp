/*
 * Builds the VstEvents record for one block through chained calls. Each event is stored in the
 * deque for its kind, its address is appended to the common order, and the whole record is then
 * rebuilt. Fetch events() again after adding, since rebuilding may move the record.
 */
#include "tests/realtime/host_event_list.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {
// A universal identity request: any bytes do, the effect only steps over it.
char identityRequest[] = {char(0xF0), 0x7E, 0x7F, 0x06, 0x01, char(0xF7)};
}  // namespace

HostEventList& HostEventList::midi(VstInt32 deltaFrames, int status, int data1, int data2)
{
    VstMidiEvent& event = midiEvents.emplace_back();
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.deltaFrames = deltaFrames;
    event.midiData[0] = char(status);
    event.midiData[1] = char(data1);
    event.midiData[2] = char(data2);
    // Events stay in call order; nothing sorts them by deltaFrames.
    order.push_back(reinterpret_cast<VstEvent*>(&event));
    rebuild();
    return *this;
}

HostEventList& HostEventList::controlChange(VstInt32 deltaFrames, int channel, int controller, int value)
{
    // Channel 1 gives status 0xB0 and channel 16 gives 0xBF.
    return midi(deltaFrames, 0xB0 | (channel - 1), controller, value);
}

HostEventList& HostEventList::programChange(VstInt32 deltaFrames, int channel, int program)
{
    return midi(deltaFrames, 0xC0 | (channel - 1), program, 0);
}

HostEventList& HostEventList::sysex(VstInt32 deltaFrames)
{
    VstMidiSysexEvent& event = sysexEvents.emplace_back();
    event.type = kVstSysExType;
    event.byteSize = sizeof(VstMidiSysexEvent);
    event.deltaFrames = deltaFrames;
    event.dumpBytes = sizeof identityRequest;
    event.sysexDump = identityRequest;
    order.push_back(reinterpret_cast<VstEvent*>(&event));
    rebuild();
    return *this;
}

void HostEventList::rebuild()
{
    const std::size_t head = offsetof(VstEvents, events);
    const std::size_t bytes = head + sizeof(VstEvent*) * order.size();
    // The size is rounded up to whole words, so with 8-byte words 40 bytes take (40 + 7) / 8 = 5.
    // The minimum keeps a short or empty list as large as the declared struct, and assign zeroes
    // whatever is not written below.
    record.assign((std::max(bytes, sizeof(VstEvents)) + sizeof(VstIntPtr) - 1) / sizeof(VstIntPtr), 0);
    auto* base = reinterpret_cast<unsigned char*>(record.data());
    const VstInt32 count = VstInt32(order.size());
    std::memcpy(base + offsetof(VstEvents, numEvents), &count, sizeof count);
    if (!order.empty()) std::memcpy(base + head, order.data(), sizeof(VstEvent*) * order.size());
}
