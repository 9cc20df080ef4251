// Learn and forget requests from the editor's learn menu, and the controller
// assignments and flagged defaults restored from the settings store.
#include "midi/settings_names.h"
#include "platform/relaxed.h"
#include "effect/effect.h"

namespace {

constexpr float kForgetThreshold = 999.0f;
constexpr double kForgetBase = 1000.0;

// The parameter whose index is trunc(v), or -1 when that is not 0..11. The
// range is tested in floating point first: converting NaN, an infinity or a
// huge value to int is undefined.
int parameterAt(double v) { return v > -1.0 && v < double(kNumParameters) ? int(v) : -1; }

}  // namespace

void Effect::handleLearnCommand(float value)
{
    // The learn menu sends 0..11 to arm a parameter and 1000..1011 to forget
    // its controller; anything else names no parameter and changes nothing.
    if (value < kForgetThreshold) {
        const int target = parameterAt(value);
        if (target >= 0) storeRelaxed(learnTarget, target);
        return;
    }
    const int forgotten = parameterAt(double(value) - kForgetBase);
    if (forgotten < 0) return;
    storeRelaxed(bank.parameters[forgotten].midiCc, 0);
    listener->refreshLearnViews();
}

void Effect::loadRegistrySettings()
{
    for (std::int32_t i = 0; i < kNumParameters; ++i) {
        ParameterRecord& record = bank.parameters[i];
        if (loadRelaxed(record.registryDefault)) {
            const std::uint32_t n = readRegistryNumber(kEffectName, defaultValueName(record).text);
            if (n != 0) setParameter(i, defaultValueFrom(n - 1));
        }
        const std::uint32_t m = readRegistryNumber(kEffectName, midiCcValueName(record).text);
        if (m != 0) storeRelaxed(record.midiCc, std::int32_t(m - 1));
    }
}
