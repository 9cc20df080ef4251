// The twelve parameters and the single point every value change passes.
#include <cmath>
#include <cstring>

#include "editor/effect_editor.h"
#include "platform/relaxed.h"
#include "plugin/effect_plugin.h"

namespace {

struct ParameterDefinition {
    const char* name;  // exact, trailing blanks included
    float defaultValue;
};

constexpr ParameterDefinition kDefinitions[kNumParameters] = {
    {"Tuning", 0.3f}, {"Rate", 0.1f},     {"Random ", 0.4f}, {"Mix  ", 0.9f},
    {"Timbre", 0.1f}, {"Stereo", 0.4f},   {"Delay", 0.4f},   {"Feedback", 0.4f},
    {"Volume", 0.1f}, {"Dry", 0.1f},      {"Fix", 0.0f},     {"Gating", 1.0f},
};


float clampedValue(float value)
{
    if (std::isnan(value)) return 0.0f;
    if (value > 1.0f) return 1.0f;
    if (value < 0.0f) return 0.0f;
    return value;
}

}  // namespace

void EffectPlugin::defineParameter(VstInt32 index, const char* name, float defaultValue, bool perProgram,
                                   bool unclamped, bool registryDefault)
{
    ParameterRecord& record = bank.parameters[index];
    record.perProgram = perProgram;
    record.unclamped = unclamped;
    record.registryDefault = registryDefault;
    record.value = defaultValue;
    setNameField(record.name, name);
}

void EffectPlugin::defineParameterSet()
{
    for (VstInt32 i = 0; i < kNumParameters; ++i)
        defineParameter(i, kDefinitions[i].name, kDefinitions[i].defaultValue, true, false, false);
    for (ProgramRecord& program : bank.programs)
        for (VstInt32 i = 0; i < kNumParameters; ++i) program.values[i] = bank.parameters[i].value;
}

void EffectPlugin::refreshCaches(VstInt32 index, float stored)
{
    const double v = stored;
    switch (index) {
    case kTuning: storeRelaxed(tuningCubed, float(v * v * v)); break;
    case kRate: storeRelaxed(rateCubed, float(v * v * v)); break;
    case kRandom: storeRelaxed(randomSquared, float(v * v)); break;
    case kFeedback: storeRelaxed(feedbackSquared, float(v * v)); break;
    default: break;
    }
}

// Any thread: the user-interface thread (editor, automation, commands) and
// the audio thread (host automation, MIDI delivery).
void EffectPlugin::setParameter(VstInt32 index, float value)
{
    if (engineBusy) return;
    handleCommand(index, value);
    float forwarded = value;
    if (isParameterIndex(index)) {
        // An unclamped record (only a loaded bank makes one) still never
        // stores a value that is not finite: it would poison the engine.
        const bool unclamped = loadRelaxed(bank.parameters[index].unclamped);
        forwarded = unclamped ? (std::isfinite(value) ? value : 0.0f) : clampedValue(value);
        {
            // A copy of the image taken meanwhile on another thread sees the
            // value before or after, and never a mix with a later change.
            const ImageChange change(imageChanges);
            storeReleased(valueSlot(index), forwarded);
        }
        refreshCaches(index, forwarded);
    } else if (index == kAutoGlideIndex) {
        storeRelaxed(autoGlide, value);
    }
    if (EffectEditor* view = effectEditor()) view->setParameter(index, forwarded);
}

float EffectPlugin::getParameter(VstInt32 index) { return isParameterIndex(index) ? currentValue(index) : 0.0f; }

void EffectPlugin::getParameterLabel(VstInt32, char* label) { std::strcpy(label, " "); }

void EffectPlugin::getParameterDisplay(VstInt32 index, char* text)
{
    if (!isParameterIndex(index)) {
        *text = 0;
        return;
    }
    float2string(currentValue(index), text, kVstMaxParamStrLen);
}

void EffectPlugin::getParameterName(VstInt32 index, char* text)
{
    if (!isParameterIndex(index)) {
        *text = 0;
        return;
    }
    copyNameField(text, bank.parameters[index].name);
}

VstInt32 EffectPlugin::pendingLearnTarget() const { return loadRelaxed(learnTarget); }
float EffectPlugin::autoGlideValue() const { return loadRelaxed(autoGlide); }
float EffectPlugin::tuningCubedValue() const { return loadRelaxed(tuningCubed); }
float EffectPlugin::rateCubedValue() const { return loadRelaxed(rateCubed); }
float EffectPlugin::randomSquaredValue() const { return loadRelaxed(randomSquared); }
float EffectPlugin::feedbackSquaredValue() const { return loadRelaxed(feedbackSquared); }
