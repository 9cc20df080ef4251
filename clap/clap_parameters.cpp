// The parameters as the host lists them: the twelve of the effect with
// their indices as stable ids, plain values from 0 to 1 (the effect's own,
// so a value travels bit for bit) shown in the editor's units, Fix and
// Gating stepped; and the tail the delay lines can ring for.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "clap/clap_effect.h"
#include "edge/parameter_text.h"

namespace clapedge {

std::uint32_t ClapEffect::parameterCount() const { return kNumParameters + 1; }

bool ClapEffect::parameterInfo(std::uint32_t index, clap::ParamInfo& info)
{
    if (index >= parameterCount()) return false;
    const auto i = static_cast<std::int32_t>(index);
    info = {};
    if (index == kBypassId) {
        // Crossfades to the dry input in at most 10 ms; the host keeps calling process.
        info.id = kBypassId;
        info.flags = clap::kParamIsAutomatable | clap::kParamIsStepped | clap::kParamIsBypass;
        std::strcpy(info.name, "Bypass");
        info.maxValue = 1.0;
        return true;
    }
    info.id = index;
    const ParameterDescription description = describeParameter(i);
    info.flags = clap::kParamIsAutomatable | (description.stepCount > 0 ? clap::kParamIsStepped : 0u);
    std::snprintf(info.name, sizeof info.name, "%s", description.title);
    info.minValue = 0.0;
    info.maxValue = 1.0;
    info.defaultValue = defaults[index];
    return true;
}

bool ClapEffect::parameterValue(clap::Id id, double& value)
{
    if (id == kBypassId) {
        value = bypass.isBypassed() ? 1.0 : 0.0;
        return true;
    }
    if (!isParameterIndex(static_cast<std::int32_t>(id))) return false;
    value = effect.getParameter(static_cast<std::int32_t>(id));
    return true;
}

bool ClapEffect::valueToText(clap::Id id, double value, char* text, std::uint32_t capacity)
{
    if (id == kBypassId && text && capacity >= 4 && std::isfinite(value)) {
        std::strcpy(text, value >= 0.5 ? "On" : "Off");
        return true;
    }
    if (!isParameterIndex(static_cast<std::int32_t>(id)) || !text || capacity == 0 || !std::isfinite(value))
        return false;
    char shown[kParameterTextSize];
    formatParameterValue(static_cast<std::int32_t>(id), static_cast<float>(value), effect.getSampleRate(), shown);
    if (std::strlen(shown) >= capacity) return false;
    std::strcpy(text, shown);
    return true;
}

bool ClapEffect::textToValue(clap::Id id, const char* text, double& value)
{
    if (id == kBypassId && text) {
        const std::string_view typed = text;
        if (typed != "On" && typed != "Off") return false;
        value = typed == "On" ? 1.0 : 0.0;
        return true;
    }
    if (!isParameterIndex(static_cast<std::int32_t>(id)) || !text) return false;
    const std::optional<float> parsed =
        parseParameterValue(static_cast<std::int32_t>(id), text, effect.getSampleRate());
    if (!parsed) return false;
    value = *parsed;
    return true;
}

// The delay lines' lengths in frames (the engine's formula, whatever the
// rate), and their loop's gain: each line feeds back 0.9 x Feedback^2 of its
// own and a third of the other's. Without Gating the voice never stops, nor
// does a loop that does not fade.
std::uint32_t ClapEffect::tailFrames() const
{
    constexpr std::uint32_t kEndless = 0x7FFFFFFFu;
    if (effect.getParameter(kGating) < 0.5f) return kEndless;
    const double delay = effect.getParameter(kDelay);
    const double feedback = effect.getParameter(kFeedback);
    const double length = 100.0 + 95900.0 * delay * delay;
    const double loopGain = 0.9 * feedback * feedback * (1.0 + 1.0 / 3.0);
    if (loopGain >= 1.0) return kEndless;
    // Rounds of the loop until the ring is 90 dB down, and one more for the
    // voice's own release.
    const double rounds = loopGain > 0.0 ? std::ceil(std::log(std::pow(10.0, -90.0 / 20.0)) / std::log(loopGain)) : 0.0;
    const double frames = length * (rounds + 1.0);
    return frames >= kEndless ? kEndless : static_cast<std::uint32_t>(frames);
}

}  // namespace clapedge
