// The effect's MIDI control: the host's events delivered at their sample
// positions (control changes drive the parameters assigned to their
// controller and complete a pending learn, program changes select a
// program), the editor's learn requests, and the controller assignments and
// flagged defaults kept in the settings store.
#include "effect/effect.h"
#include "midi/settings_store.h"
#include "platform/relaxed.h"

// Audio thread (most hosts) or user-interface thread, never during a block.
void Effect::processEvents(const MidiEventList* events)
{
    if (engineBusy) return;
    midiCursor.hold(events);
}

// Any thread that knows no block runs: the block's end, suspend and resume.
void Effect::dropPendingEvents() { midiCursor.drop(); }

std::int32_t Effect::dispatchDueEvents(std::int32_t position)
{
    return midiCursor.dispatchDue(position, [this](const MidiEvent& event) { handleMidiEvent(event); });
}

void Effect::handleMidiEvent(const MidiEvent& event)
{
    const MidiMessage message = decodeMidi(event);
    if (message.kind == MidiMessage::Kind::controlChange) {
        // One change for copies of the image, whatever the controller moves.
        // A program change opens none around its own: it calls the host back,
        // and a copy taken from there would wait for a change never ending.
        const ImageChange change(programs.imageChanges());
        const std::int32_t target = learn.target();
        if (isParameterIndex(target)) {
            storeReleased(programs.parameter(target).midiCc, message.data1);
            learn.cancel();
            listener->refreshLearnViews();
        }
        for (std::int32_t j = 0; j < kNumParameters; ++j) {
            const std::int32_t controller = loadRelaxed(programs.image().parameters[j].midiCc);
            if (controller != 0 && controller == message.data1) setParameter(j, message.value);
        }
    } else if (message.kind == MidiMessage::Kind::programChange) {
        if (message.data1 >= 0) setProgram(message.data1);
    }
}

void Effect::handleLearnCommand(float value)
{
    const LearnRequest request = learnRequestFor(value);
    switch (request.kind) {
    case LearnRequest::Kind::none: return;
    case LearnRequest::Kind::arm: learn.arm(request.parameter); break;
    case LearnRequest::Kind::forget: storeRelaxed(programs.parameter(request.parameter).midiCc, 0); break;
    }
    // The editor marks the control that now waits for a controller, or
    // shows the one forgotten.
    listener->refreshLearnViews();
}

void Effect::loadRegistrySettings()
{
    for (std::int32_t i = 0; i < kNumParameters; ++i) {
        const ParameterRecord& record = programs.image().parameters[i];
        if (loadRelaxed(record.registryDefault)) {
            const std::uint32_t n = readRegistryNumber(kEffectName, defaultValueName(record).text);
            if (n != 0) setParameter(i, defaultValueFrom(n - 1));
        }
        const std::uint32_t m = readRegistryNumber(kEffectName, midiCcValueName(record).text);
        if (m != 0) storeRelaxed(programs.parameter(i).midiCc, std::int32_t(m - 1));
    }
}

bool Effect::writeRegistryNumber(const char* subKey, const char* valueName, std::uint32_t number)
{
    return writeSettingsValue(subKey, valueName, number);
}

std::uint32_t Effect::readRegistryNumber(const char* subKey, const char* valueName)
{
    return readSettingsValue(subKey, valueName);
}
