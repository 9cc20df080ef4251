// MIDI events at absolute frame positions, handed to a plug-in one block at
// a time as VstEvents lists whose deltaFrames are offsets into the block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace vsthost {

struct TimedMidiEvent {
    std::int64_t frame = 0;
    std::array<std::uint8_t, 3> bytes{};
};

class MidiSchedule {
public:
    // Events are put in frame order; events on the same frame keep their order.
    explicit MidiSchedule(std::vector<TimedMidiEvent> events = {});

    // The list for the block of `frames` frames starting at absolute frame
    // `blockStart`: every event not yet handed out that falls before the
    // block's end. One that lies before the block start (a block skipped, a
    // schedule joined late) comes at offset 0. The list stays valid until the
    // next call; its storage is sized once, so the call allocates nothing.
    const VstEvents* nextBlock(std::int64_t blockStart, VstInt32 frames);

    // Starts handing out from the first event again.
    void rewind() { cursor = 0; }
    std::size_t size() const { return scheduled.size(); }
    const std::vector<TimedMidiEvent>& events() const { return scheduled; }

private:
    std::vector<TimedMidiEvent> scheduled;
    std::size_t cursor = 0;
    std::vector<VstMidiEvent> midiEvents;
    // A VstEvents header followed by room for one pointer per event.
    std::unique_ptr<std::byte[]> listStorage;
    VstEvents* list = nullptr;
};

}  // namespace vsthost
