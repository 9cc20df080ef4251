#include "host/lib/midi_schedule.h"

#include <algorithm>
#include <cstddef>
#include <new>

namespace vsthost {

MidiSchedule::MidiSchedule(std::vector<TimedMidiEvent> events) : events_(std::move(events))
{
    std::stable_sort(events_.begin(), events_.end(),
                     [](const TimedMidiEvent& a, const TimedMidiEvent& b) { return a.frame < b.frame; });
    midiEvents_.resize(events_.size());
    // Pointer slots for every event, and never fewer than the two the record declares.
    const std::size_t slots = std::max<std::size_t>(events_.size(), 2);
    listStorage_ = std::make_unique<std::byte[]>(offsetof(VstEvents, events) + slots * sizeof(VstEvent*));
    list_ = new (listStorage_.get()) VstEvents{};
}

const VstEvents* MidiSchedule::nextBlock(std::int64_t blockStart, VstInt32 frames)
{
    auto** slots = reinterpret_cast<VstEvent**>(listStorage_.get() + offsetof(VstEvents, events));
    const std::int64_t blockEnd = blockStart + frames;
    VstInt32 count = 0;
    for (; cursor_ < events_.size() && events_[cursor_].frame < blockEnd; ++cursor_, ++count) {
        const TimedMidiEvent& timed = events_[cursor_];
        VstMidiEvent& midi = midiEvents_[cursor_];
        midi = VstMidiEvent{};
        midi.type = kVstMidiType;
        midi.byteSize = sizeof(VstMidiEvent);
        midi.deltaFrames = static_cast<VstInt32>(std::max<std::int64_t>(timed.frame - blockStart, 0));
        for (std::size_t i = 0; i < timed.bytes.size(); ++i) midi.midiData[i] = static_cast<char>(timed.bytes[i]);
        slots[count] = reinterpret_cast<VstEvent*>(&midi);
    }
    list_->numEvents = count;
    return list_;
}

}  // namespace vsthost
