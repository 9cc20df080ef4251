#include "edge/bypass_crossfade.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "effect/effect.h"

namespace {

// A bypassed effect passes its input as it comes, but never a sample that is
// not a number or infinite.
inline float dryOf(float sample) { return std::isfinite(sample) ? sample : 0.0f; }

bool rangesMeet(const float* a, const float* b, std::int32_t frames)
{
    const auto begin = [](const float* p) { return reinterpret_cast<std::uintptr_t>(p); };
    const std::uintptr_t length = std::uintptr_t(frames) * sizeof(float);
    return begin(a) < begin(b) + length && begin(b) < begin(a) + length;
}

// Whether writing any output channel could change an input still to be read.
bool sharesBuffers(const float* const* inputs, float* const* outputs, std::int32_t frames)
{
    for (int i = 0; i < 2; ++i)
        for (int o = 0; o < 2; ++o)
            if (rangesMeet(inputs[i], outputs[o], frames)) return true;
    return false;
}

}  // namespace

void BypassCrossfade::prepare(double rate, std::int32_t maxFrames)
{
    const double frames = std::isfinite(rate) && rate > 0.0 ? std::floor(rate * kLongestFadeSeconds) : 1.0;
    fadeLength = std::int32_t(std::clamp(frames, 1.0, double(INT32_MAX)));
    capacity = std::max(maxFrames, 0);
    dryCopy = std::make_unique<float[]>(std::size_t(capacity) * 2);
    fadePosition = isBypassed() ? fadeLength : 0;
}

void BypassCrossfade::process(Effect& effect, const float* const* inputs, float* const* outputs,
                              std::int32_t frames)
{
    const bool bypassed = isBypassed();
    if ((!bypassed && fadePosition == 0) || frames <= 0) {
        effect.processReplacing(inputs, outputs, frames);
        return;
    }

    const float* dry[2] = {inputs[0], inputs[1]};
    if (sharesBuffers(inputs, outputs, frames)) {
        if (frames > capacity) {
            fadePosition = bypassed ? fadeLength : 0;
            if (!bypassed) {
                effect.processReplacing(inputs, outputs, frames);
            } else {
                effect.dropPendingEvents();
                passDryInSlices(inputs, outputs, frames);
            }
            return;
        }
        float* left = dryCopy.get();
        float* right = left + capacity;
        std::memcpy(left, inputs[0], std::size_t(frames) * sizeof(float));
        std::memcpy(right, inputs[1], std::size_t(frames) * sizeof(float));
        dry[0] = left;
        dry[1] = right;
    }

    effect.processReplacing(inputs, outputs, frames);
    const std::int32_t step = bypassed ? 1 : -1;
    const float length = float(fadeLength);
    for (std::int32_t i = 0; i < frames; ++i) {
        fadePosition = std::clamp(fadePosition + step, 0, fadeLength);
        if (fadePosition == 0) continue;  // back to the effect's own samples
        // The dry input's share; at either end a sample is taken as it is.
        const float share = float(fadePosition) / length;
        for (int c = 0; c < 2; ++c) {
            const float d = dryOf(dry[c][i]);
            outputs[c][i] = fadePosition == fadeLength ? d : d * share + outputs[c][i] * (1.0f - share);
        }
    }
}

// Both channels of each slice are read before either is written, so even
// crossed channels come out right.
void BypassCrossfade::passDryInSlices(const float* const* inputs, float* const* outputs, std::int32_t frames)
{
    const std::int32_t slice = std::max(capacity, 1);
    float single[2];
    float* left = capacity > 0 ? dryCopy.get() : single;
    float* right = capacity > 0 ? left + capacity : single + 1;
    for (std::int32_t done = 0; done < frames; done += slice) {
        const std::int32_t count = std::min(slice, frames - done);
        for (std::int32_t i = 0; i < count; ++i) {
            left[i] = dryOf(inputs[0][done + i]);
            right[i] = dryOf(inputs[1][done + i]);
        }
        for (std::int32_t i = 0; i < count; ++i) {
            outputs[0][done + i] = left[i];
            outputs[1][done + i] = right[i];
        }
    }
}
