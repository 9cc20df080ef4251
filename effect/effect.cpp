#include "effect/effect.h"

#include "engine/engine_block.h"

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
    defineParameterSet();
    createEngine();
    loadRegistrySettings();
    loadBankAtConstruction();
    programs.select(0);
    applyProgramValues();
    if (host) host->updateDisplay();
    suspend();
}

Effect::~Effect()
{
    engineBusy = true;
    engine.release();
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

// All of the engine's memory is taken here. If any of it cannot be had, the
// engine stays shut for the instance's whole life: engineBusy remains set, so
// the audio entry points leave the output buffers as they are and
// setParameter, resume and processEvents do nothing.
void Effect::createEngine()
{
    engineBusy = true;
    resetEngineState();
    if (engine.create()) engineBusy = false;
}

void Effect::resetEngineState()
{
    storeRelaxed(autoGlide, 0.0f);
    engine.reset(getSampleRate());
    dropPendingEvents();
    learn.cancel();
}

// What every sample reads (the engine holds it to its ranges). Called after
// the MIDI due at the stretch's first position.
EngineControls Effect::engineControls() const
{
    EngineControls c;
    c.mix = currentValue(kMix);
    c.gating = currentValue(kGating) != 0;
    c.fixedLaw = currentValue(kFix) != 0;
    c.fixedRate = c.fixedLaw ? currentValue(kRate) : 0.0f;
    c.timbre = currentValue(kTimbre);
    c.tuning3 = loadRelaxed(tuningCubed);
    c.rate3 = loadRelaxed(rateCubed);
    c.random2 = loadRelaxed(randomSquared);
    c.feedback2 = loadRelaxed(feedbackSquared);
    c.gliding = loadRelaxed(autoGlide) > 0;
    return c;
}

// Audio thread. Events not delivered by the block's end are lost with the list.
void Effect::process(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames)
{
    if (engineBusy) return;
    EngineLink link(*this);
    engine.process(inputs, outputs, sampleFrames, false, link);
    dropPendingEvents();
}

// Audio thread.
void Effect::processReplacing(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames)
{
    if (engineBusy) return;
    EngineLink link(*this);
    engine.process(inputs, outputs, sampleFrames, true, link);
    dropPendingEvents();
}

// User-interface thread, with the audio thread stopped. A host's list is
// valid only until the block it was sent for; after a pause the host may
// have freed it, so it never outlives one.
void Effect::suspend() { dropPendingEvents(); }

// User-interface thread, with the audio thread stopped.
void Effect::resume() { dropPendingEvents(); }
