// The twelve parameters and the single point every value change passes.
#include <cmath>
#include <cstring>

#include "effect/effect.h"
#include "effect/parameter_table.h"
#include "platform/relaxed.h"

namespace {

float clampedValue(float value)
{
    if (std::isnan(value)) return 0.0f;
    if (value > 1.0f) return 1.0f;
    if (value < 0.0f) return 0.0f;
    return value;
}

}  // namespace

void Effect::defineParameter(std::int32_t index, const char* name, float defaultValue, bool perProgram,
                             bool unclamped, bool registryDefault)
{
    ParameterRecord& record = programs.parameter(index);
    record.perProgram = perProgram;
    record.unclamped = unclamped;
    record.registryDefault = registryDefault;
    record.value = defaultValue;
    setNameField(record.name, name);
}

void Effect::defineParameterSet()
{
    for (std::int32_t i = 0; i < kNumParameters; ++i)
        defineParameter(i, kParameterDefinitions[i].name, kParameterDefinitions[i].defaultValue, true, false, false);
    for (std::int32_t i = 0; i < kNumParameters; ++i) programs.fillPrograms(i, programs.image().parameters[i].value);
}

void Effect::refreshCaches(std::int32_t index, float stored)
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
void Effect::setParameter(std::int32_t index, float value)
{
    if (engineBusy) return;
    handleCommand(index, value);
    float forwarded = value;
    if (isParameterIndex(index)) {
        // An unclamped record (only a loaded bank makes one) still never
        // stores a value that is not finite: it would poison the engine.
        const bool unclamped = loadRelaxed(programs.image().parameters[index].unclamped);
        forwarded = unclamped ? (std::isfinite(value) ? value : 0.0f) : clampedValue(value);
        // A copy of the image taken meanwhile on another thread sees the
        // value before or after, and never a mix with a later change.
        programs.storeValue(index, forwarded);
        refreshCaches(index, forwarded);
    } else if (index == kAutoGlideIndex) {
        storeRelaxed(autoGlide, value);
    }
    countControlChange();
    listener->setParameter(index, forwarded);
}

void Effect::getParameterName(std::int32_t index, char* text) const
{
    if (!isParameterIndex(index)) {
        *text = 0;
        return;
    }
    copyNameField(text, programs.image().parameters[index].name);
}
