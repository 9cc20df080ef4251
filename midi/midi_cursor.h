// The host's MIDI events for the coming block and the walk through them at
// their sample positions. The list is the host's and valid only until the
// block it was sent for ends; the cursor never outlives that.
//
// Thread classes: hold on the audio thread (most hosts) or the user-interface
// thread, never during a block; drop on any thread that knows no block runs
// (the block's end, suspend and resume); hasDue and dispatchDue on the audio
// thread, inside a block.
#pragma once

#include <cstdint>

#include "interface/midi_event.h"
#include "platform/relaxed.h"

class MidiCursor {
public:
    // Answered by dispatchDue when no event is left.
    static constexpr std::int32_t kNoEventDue = INT32_MAX;

    void hold(const MidiEventList* events)
    {
        const std::int32_t count = events ? events->size() : 0;
        const bool any = count > 0;
        storeRelaxed(pendingEvents, any ? events : nullptr);
        storeRelaxed(pendingCount, any ? count : 0);
        storeRelaxed(nextEventIndex, any ? 0 : -1);
    }

    void drop()
    {
        storeRelaxed(pendingEvents, static_cast<const MidiEventList*>(nullptr));
        storeRelaxed(pendingCount, std::int32_t(0));
        storeRelaxed(nextEventIndex, std::int32_t(-1));
    }

    // Whether an entry is left to walk to.
    bool hasDue() const
    {
        const std::int32_t next = loadRelaxed(nextEventIndex);
        return next >= 0 && next < loadRelaxed(pendingCount);
    }

    // Hands deliver the entries due at position (from 1). An entry is due
    // when its deltaFrames is 0 or equals the position; one whose deltaFrames
    // already lies behind the position (a list out of time order, or a
    // negative offset) is due at once, so the walk never stalls on it. The
    // walk stops at the first entry not yet due; entries that are not MIDI
    // are passed over. Answers the position at which the entry it stopped at
    // falls due, so that the samples up to there can run without a look at
    // the list.
    template <typename Deliver>
    std::int32_t dispatchDue(std::int32_t position, Deliver&& deliver)
    {
        const MidiEventList* const events = loadRelaxed(pendingEvents);
        std::int32_t index = loadRelaxed(nextEventIndex);
        if (!events || index < 0) return kNoEventDue;
        const std::int32_t count = loadRelaxed(pendingCount);
        while (index < count) {
            MidiEvent event;
            if (events->at(index, event)) {
                if (event.deltaFrames != 0 && position < event.deltaFrames) return event.deltaFrames;
                deliver(event);
            }
            storeRelaxed(nextEventIndex, ++index);
        }
        return kNoEventDue;
    }

private:
    const MidiEventList* pendingEvents = nullptr;  // the host's list for the coming block, not owned
    std::int32_t pendingCount = 0;                 // its size when it was handed over
    std::int32_t nextEventIndex = -1;
};
