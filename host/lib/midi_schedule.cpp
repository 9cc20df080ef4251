/*
 * Hands out timed MIDI events block by block as the VstEvents record a plug-in reads. The
 * constructor sorts them and allocates everything, so nextBlock only fills existing storage and
 * moves a cursor that never goes back; blocks must therefore be asked for in ascending order.
 */
#include "host/lib/midi_schedule.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace vsthost {

MidiSchedule::MidiSchedule(std::vector<TimedMidiEvent> events) : scheduled(std::move(events))
{
    // Stable, so events on the same frame keep their given order.
    std::stable_sort(scheduled.begin(), scheduled.end(),
                     [](const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.frame < b.frame; });
    midiEvents.resize(scheduled.size());
    // Pointer slots for every event, and never fewer than the two the record declares.
    const std::size_t slots = std::max<std::size_t>(scheduled.size(), 2);
    listStorage = std::make_unique<std::byte[]>(offsetof(VstEvents, events) + slots * sizeof(VstEvent*));
    list = new (listStorage.get()) VstEvents{};
}

// The record is reused, so it holds only until the next call. For a block from 512 with 512
// frames, an event at 700 gets offset 188, one at 1024 waits, and a late one gets 0.
const VstEvents* MidiSchedule::nextBlock(std::int64_t blockStart, VstInt32 frames)
{
    auto** slots = reinterpret_cast<VstEvent**>(listStorage.get() + offsetof(VstEvents, events));
    const std::int64_t blockEnd = blockStart + frames;
    VstInt32 count = 0;
    for (; cursor < scheduled.size() && scheduled[cursor].frame < blockEnd; ++cursor, ++count) {
        const TimedMidiEvent& timed = scheduled[cursor];
        VstMidiEvent& midi = midiEvents[cursor];
        midi = VstMidiEvent{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof(VstMidiEvent);
        midi.deltaFrames = static_cast<VstInt32>(std::max<std::int64_t>(timed.frame - blockStart, 0));
        for (std::size_t i = 0; i < timed.bytes.size(); ++i) midi.midiData[i] = static_cast<char>(timed.bytes[i]);
        slots[count] = reinterpret_cast<VstEvent*>(&midi);
    }
    list->numEvents = count;
    return list;
}

}  // namespace vsthost
