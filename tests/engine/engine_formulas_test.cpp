// The engine against its formulas worked out in long form, bit for bit, for
// the first samples after construction.
#include <gtest/gtest.h>

#include <bit>

#include "engine_fixture.h"
#include "long_form_engine.h"

namespace {

constexpr std::int32_t kBlock = 16;
constexpr int kBlocks = 4;  // 64 samples: both lines (delay 14804 and 15404) still unfilled

struct FormulaCase {
    const char* what;
    Settings settings;
    float autoGlide;
};

Settings with(Settings settings, std::int32_t index, float value)
{
    settings[std::size_t(index)] = value;
    return settings;
}

// Ungated, free voice law, with Volume and Dry that let both paths show.
constexpr Settings kPlain = {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f, 0.4f, 0.4f, 0.5f, 0.3f, 0.0f, 0.0f};

const FormulaCase kCases[] = {
    {"free law, ungated", kPlain, 0.0f},
    {"fixed law, gated, gliding, Tuning 1",
     {1.0f, 0.4f, 0.7f, 0.55f, 0.8f, 0.4f, 0.4f, 0.4f, 0.6f, 0.2f, 1.0f, 1.0f}, 1.0f},
    {"Mix 0", with(kPlain, kMix, 0.0f), 0.0f},
    {"Mix 1", with(kPlain, kMix, 1.0f), 0.0f},
    {"Random 0", with(with(kPlain, kRandom, 0.0f), kMix, 0.3f), 0.0f},
    // Output that would be subnormal is flushed to 0, and only that.
    {"Volume 1e-37, Dry 0", with(with(kPlain, kVolume, 1e-37f), kDry, 0.0f), 0.0f},
    {"Volume 0, Dry 1e-38", with(with(kPlain, kVolume, 0.0f), kDry, 1e-38f), 0.0f},
    {"Volume 1e-38, Dry 1e-37", with(with(kPlain, kVolume, 1e-38f), kDry, 1e-37f), 0.0f},
};

// Renders the case on the engine and on the long form alike; the sample rate
// switches to secondRate after the first half.
struct BothRenders {
    Rendered engine, longForm;
    LongFormEngine model;
};

BothRenders renderBoth(const FormulaCase& c, float secondRate = 44100.0f)
{
    BothRenders both{{}, {}, LongFormEngine(c.settings, c.autoGlide)};
    EngineRig rig;
    rig.apply(c.settings);
    rig.effect.setParameter(kAutoGlideIndex, c.autoGlide);
    for (int block = 0; block < kBlocks; ++block) {
        const float rate = block < kBlocks / 2 ? 44100.0f : secondRate;
        rig.effect.setSampleRate(rate);
        both.model.startBlock(rate);
        for (std::int32_t i = 0; i < kBlock; ++i) {
            const std::int64_t frame = rig.framesDone + i;
            const auto [left, right] = both.model.step(testSignal(0, frame), testSignal(1, frame));
            both.longForm.left.push_back(left);
            both.longForm.right.push_back(right);
        }
        rig.renderBlock(testSignal, kBlock, both.engine);
    }
    return both;
}

void expectSameBits(const Rendered& engine, const Rendered& longForm, const char* what)
{
    ASSERT_EQ(engine.left.size(), longForm.left.size());
    for (std::size_t i = 0; i < engine.left.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(engine.left[i]), std::bit_cast<std::uint32_t>(longForm.left[i]))
            << what << ", left sample " << i << ": " << engine.left[i] << " against " << longForm.left[i];
        EXPECT_EQ(std::bit_cast<std::uint32_t>(engine.right[i]), std::bit_cast<std::uint32_t>(longForm.right[i]))
            << what << ", right sample " << i;
    }
}

// u = j × (1/32767) × 2 − 0.5 for the generator's first draws from state 1,
// which are the classic 41, 18467, 6334, 26500, 19169, ...
float randomValue(int j) { return (float(j) * (1.0f / 32767.0f)) * 2.0f - 0.5f; }

}  // namespace

TEST(EngineFormulas, FirstSamplesAfterConstructionMatchTheLongForm)
{
    for (const FormulaCase& c : kCases) {
        const BothRenders both = renderBoth(c);
        expectSameBits(both.engine, both.longForm, c.what);
    }
}

TEST(EngineFormulas, NoiseOffsetFollowsTheMixThreshold)
{
    // Mix 0: threshold −1.1, below any modulation output, so every sample
    // takes the fresh random value of the sample before.
    const std::vector<float> fresh = renderBoth(kCases[2]).model.noiseOffsets;
    const int firstDraws[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    EXPECT_EQ(fresh[0], 0.0f);
    for (std::size_t i = 0; i < std::size(firstDraws); ++i) EXPECT_EQ(fresh[i + 1], randomValue(firstDraws[i])) << i;

    // Mix 1: threshold 1.1, above any modulation output: always 0.
    for (const float n : renderBoth(kCases[3]).model.noiseOffsets) EXPECT_EQ(n, 0.0f);
}

TEST(EngineFormulas, RandomZeroLeavesNoDetune)
{
    for (const float q : renderBoth(kCases[4]).model.randomOffsets)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(q), 0u);
}

TEST(EngineFormulas, FirstBlockAfterARateChangeRunsAtTheNewRate)
{
    const int refreshesBefore = displayRefreshCount();
    // A rate with a fraction, so that every rounding of the coefficients shows.
    const BothRenders both = renderBoth(kCases[1], 48000.3f);
    expectSameBits(both.engine, both.longForm, "44100 Hz, then 48000.3 Hz");
    // Construction refreshes once; adopting the new rate re-applies the
    // current program, which refreshes once more, and only once.
    EXPECT_EQ(displayRefreshCount() - refreshesBefore, 2);
}
