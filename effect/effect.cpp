#include "effect/effect.h"

#include <cstring>

namespace {

// Stands in while no editor listens, so that nobody who tells has to ask first.
class NoEditor final : public EditorListener {
public:
    void setParameter(std::int32_t, float) override {}
    void showCurrentProgram() override {}
    void setProgramEntry(std::int32_t, const char*) override {}
    void refreshLearnViews() override {}
    void deferCommand(float) override {}
};

NoEditor noEditor;

}  // namespace

Effect::Effect(EffectHost* effectHost, float rate) : host(effectHost), listener(&noEditor), sampleRate(rate)
{
    // Hosts make their effects on the thread they show windows on.
    uiThread.mark();
    for (ParameterRecord& record : bank.parameters) {
        std::memset(record.name, 0, sizeof record.name);
        setNameField(record.name, " ");
        record.perProgram = 1;
        record.unclamped = 0;
        record.registryDefault = 0;
        record.midiCc = 0;
        record.value = 1.0f;
    }
    for (ProgramRecord& program : bank.programs) {
        for (float& value : program.values) value = 1.0f;
        std::memset(program.name, 0, sizeof program.name);
        setNameField(program.name, "Init");
    }
    defineParameterSet();
    engineBusy = true;
    createEngine();
    loadRegistrySettings();
    loadBankAtConstruction();
    storeRelaxed(curProgram, 0);
    applyProgramValues();
    if (host) host->updateDisplay();
    suspend();
}

Effect::~Effect()
{
    engineBusy = true;
    destroyEngine();
}

void Effect::setEditorListener(EditorListener* newListener)
{
    listener = newListener ? newListener : &noEditor;
    // The programs-menu texts start from the program store; from here on the
    // effect tells the editor of every change.
    renameProgramMenu();
    listener->showCurrentProgram();
}

void Effect::applyProgramValues()
{
    for (std::int32_t i = 0; i < kNumParameters; ++i) setParameter(i, currentValue(i));
}

// Audio thread.
void Effect::process(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames)
{
    if (engineBusy) return;
    processBlock(inputs, outputs, sampleFrames, false);
}

// Audio thread.
void Effect::processReplacing(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames)
{
    if (engineBusy) return;
    processBlock(inputs, outputs, sampleFrames, true);
}

// User-interface thread, with the audio thread stopped. A host's list is
// valid only until the block it was sent for; after a pause the host may
// have freed it, so it never outlives one.
void Effect::suspend() { dropPendingEvents(); }

// User-interface thread, with the audio thread stopped.
void Effect::resume() { dropPendingEvents(); }
