// The quantities the editor reads out beside its sliders are what the
// engine makes of the values: the editor's formulas checked against the
// core the module pairs them with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "editor/parameter_values.h"
#include "effect/effect.h"
#include "tests/support/effect_test_peer.h"

namespace {

constexpr float kValues[] = {0.0f, 0.05f, 0.3f, 0.5f, 0.77f, 1.0f};
constexpr float kSampleRate = 48000.0f;

// One block of a steady input through the core; answers the left output's
// first sample.
float steadyBlock(Effect& effect, float level)
{
    float left[8], right[8], outLeft[8] = {}, outRight[8] = {};
    std::fill(std::begin(left), std::end(left), level);
    std::fill(std::begin(right), std::end(right), level);
    const float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    effect.processReplacing(inputs, outputs, 8);
    return outLeft[0];
}

TEST(ParameterValuesTest, EachQuantityIsWhatTheEngineMakesOfTheValue)
{
    Effect effect(nullptr, kSampleRate);
    effect.setSampleRate(kSampleRate);
    for (const float v : kValues) {
        SCOPED_TRACE(v);
        effect.setParameter(kTuning, v);
        effect.setParameter(kRate, v);
        effect.setParameter(kDelay, v);
        effect.setParameter(kVolume, 0.0f);
        effect.setParameter(kDry, v);
        const double base = 30.0 + 7000.0 * double(EffectTestPeer::tuningCubed(effect));
        EXPECT_NEAR(parameterQuantity(kTuning, v, kSampleRate).amount, base, base * 1e-6);
        const double modulation = 1.1 * (111.0 * double(EffectTestPeer::rateCubed(effect)) + 0.01);
        EXPECT_NEAR(parameterQuantity(kRate, v, kSampleRate).amount, modulation, modulation * 1e-6);

        // The dry path alone, Volume at 0: the output is the input times the gain.
        const float gain = steadyBlock(effect, 0.5f) / 0.5f;
        const double delayMs = EffectTestPeer::rightDelay(effect) * 1000.0 / kSampleRate;
        EXPECT_DOUBLE_EQ(parameterQuantity(kDelay, v, kSampleRate).amount, delayMs);
        const ParameterQuantity dry = parameterQuantity(kDry, v, kSampleRate);
        if (gain == 0.0f)
            EXPECT_EQ(dry.amount, -std::numeric_limits<double>::infinity());
        else
            EXPECT_NEAR(dry.amount, 20.0 * std::log10(gain), 1e-4);
        EXPECT_EQ(parameterQuantity(kVolume, v, kSampleRate).amount, dry.amount) << "both are plain gains";
        for (const int shared : {kRandom, kMix, kTimbre, kStereo, kFeedback})
            EXPECT_NEAR(parameterQuantity(shared, v, kSampleRate).amount, 100.0 * v, 1e-4) << shared;
    }
    EXPECT_EQ(parameterQuantity(kTuning, 2.0f, kSampleRate).amount, 7030.0) << "held to the range";
    EXPECT_EQ(parameterQuantity(kMix, std::numeric_limits<float>::quiet_NaN(), kSampleRate).amount, 0.0);
}

}  // namespace
