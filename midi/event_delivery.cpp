// The host's MIDI events, delivered at their sample positions inside the
// block: control changes drive the parameters assigned to their controller
// (and complete a pending learn), program changes select a program.
#include "effect/effect.h"
#include "platform/relaxed.h"

namespace {

constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;

}  // namespace

// Audio thread (most hosts) or user-interface thread, never during a block.
void Effect::processEvents(const MidiEventList* events)
{
    if (engineBusy) return;
    const std::int32_t count = events ? events->size() : 0;
    const bool any = count > 0;
    storeRelaxed(pendingEvents, any ? events : nullptr);
    storeRelaxed(pendingCount, any ? count : 0);
    storeRelaxed(nextEventIndex, any ? 0 : -1);
}

// Any thread that knows no block runs: the block's end, suspend and resume.
void Effect::dropPendingEvents()
{
    storeRelaxed(pendingEvents, static_cast<const MidiEventList*>(nullptr));
    storeRelaxed(pendingCount, std::int32_t(0));
    storeRelaxed(nextEventIndex, std::int32_t(-1));
}

// Positions count from 1. An entry is due when its deltaFrames is 0 or equals
// the position; one whose deltaFrames already lies behind the position (a list
// out of time order, or a negative offset) is due at once, so the walk never
// stalls on it. The walk stops at the first entry not yet due; entries that
// are not MIDI are passed over.
void Effect::dispatchDueEvents(std::int32_t position)
{
    const MidiEventList* const events = loadRelaxed(pendingEvents);
    std::int32_t index = loadRelaxed(nextEventIndex);
    if (!events || index < 0) return;
    const std::int32_t count = loadRelaxed(pendingCount);
    while (index < count) {
        MidiEvent event;
        if (events->at(index, event)) {
            if (event.deltaFrames != 0 && position < event.deltaFrames) return;
            handleMidiEvent(event);
        }
        storeRelaxed(nextEventIndex, ++index);
    }
}

void Effect::handleMidiEvent(const MidiEvent& event)
{
    const int status = event.data[0] & 0xF0;
    const std::int32_t data1 = static_cast<signed char>(event.data[1]);
    const float value = (event.data[2] & 0x7F) * 0.007874016f;

    if (status == kControlChange) {
        // One change for copies of the image, whatever the controller moves.
        // A program change opens none around its own: it calls the host back,
        // and a copy taken from there would wait for a change never ending.
        const ImageChange change(imageChanges);
        const std::int32_t target = loadRelaxed(learnTarget);
        if (isParameterIndex(target)) {
            storeReleased(bank.parameters[target].midiCc, data1);
            storeRelaxed(learnTarget, std::int32_t(-1));
            listener->refreshLearnViews();
        }
        for (std::int32_t j = 0; j < kNumParameters; ++j) {
            const std::int32_t controller = loadRelaxed(bank.parameters[j].midiCc);
            if (controller != 0 && controller == data1) setParameter(j, value);
        }
    } else if (status == kProgramChange) {
        if (data1 >= 0) setProgram(data1);
    }
}
