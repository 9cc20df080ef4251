// The host's MIDI events, delivered at their sample positions inside the
// block: control changes drive the parameters assigned to their controller
// (and complete a pending learn), program changes select a program.
#include "editor/effect_editor.h"
#include "platform/relaxed.h"
#include "plugin/effect_plugin.h"

namespace {

constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;

}  // namespace

// Audio thread (most hosts) or user-interface thread, never during a block.
VstInt32 EffectPlugin::processEvents(VstEvents* events)
{
    if (engineBusy) return 1;
    const bool any = events && events->numEvents != 0;
    storeRelaxed(pendingEvents, any ? events : nullptr);
    storeRelaxed(nextEventIndex, any ? 0 : -1);
    return 1;
}

// Any thread that knows no block runs: the block's end, suspend and resume.
void EffectPlugin::dropPendingEvents()
{
    storeRelaxed(pendingEvents, static_cast<VstEvents*>(nullptr));
    storeRelaxed(nextEventIndex, VstInt32(-1));
}

// Positions count from 1. An entry is due when its deltaFrames is 0 or equals
// the position; one whose deltaFrames already lies behind the position (a list
// out of time order, or a negative offset) is due at once, so the walk never
// stalls on it. The walk stops at the first entry not yet due.
void EffectPlugin::dispatchDueEvents(VstInt32 position)
{
    VstEvents* const events = loadRelaxed(pendingEvents);
    VstInt32 index = loadRelaxed(nextEventIndex);
    if (!events || index < 0) return;
    const VstInt32 count = events->numEvents;
    while (index < count) {
        const VstEvent* const event = events->events[index];
        if (event) {
            const VstInt32 deltaFrames = event->deltaFrames;
            if (deltaFrames != 0 && position < deltaFrames) return;
            if (event->type == kVstMidiType) handleMidiEvent(*reinterpret_cast<const VstMidiEvent*>(event));
        }
        storeRelaxed(nextEventIndex, ++index);
    }
}

void EffectPlugin::handleMidiEvent(const VstMidiEvent& event)
{
    const int status = static_cast<unsigned char>(event.midiData[0]) & 0xF0;
    const VstInt32 data1 = static_cast<signed char>(event.midiData[1]);
    const float value = (event.midiData[2] & 0x7F) * 0.007874016f;

    if (status == kControlChange) {
        // One change for copies of the image, whatever the controller moves.
        // A program change opens none around its own: it calls the host back,
        // and a copy taken from there would wait for a change never ending.
        const ImageChange change(imageChanges);
        const VstInt32 target = loadRelaxed(learnTarget);
        if (isParameterIndex(target)) {
            storeReleased(bank.parameters[target].midiCc, data1);
            storeRelaxed(learnTarget, VstInt32(-1));
            if (EffectEditor* view = effectEditor()) view->refreshLearnViews();
        }
        for (VstInt32 j = 0; j < kNumParameters; ++j) {
            const VstInt32 controller = loadRelaxed(bank.parameters[j].midiCc);
            if (controller != 0 && controller == data1) setParameter(j, value);
        }
    } else if (status == kProgramChange) {
        if (data1 >= 0) setProgram(data1);
    }
}
