// What the host or a loaded bank can hand the engine that used to drive it to
// NaN or infinity for good, and what it does now.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_fixture.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The largest magnitude in the output; infinity if any sample is not finite.
float largestMagnitude(const Rendered& out)
{
    float largest = 0.0f;
    for (const auto* channel : {&out.left, &out.right})
        for (const float x : *channel) largest = std::isfinite(x) ? std::max(largest, std::fabs(x)) : kInf;
    return largest;
}

// The test signal with some samples replaced.
InputSignal withSamples(float value, std::int64_t every)
{
    return [value, every](int channel, std::int64_t frame) {
        return frame % every == every / 2 ? value : testSignal(channel, frame);
    };
}

}  // namespace

TEST(EngineFaults, UnusableSampleRatesAreNotAdopted)
{
    EngineRig rig, reference;
    rig.apply(kDefaultSettings);
    reference.apply(kDefaultSettings);
    Rendered out, expected;
    const int refreshes = displayRefreshCount();
    for (const float rate : {0.0f, -44100.0f, kNaN, kInf, -kInf}) {
        rig.effect.setSampleRate(rate);
        rig.renderBlock(testSignal, 2000, out);
        reference.renderBlock(testSignal, 2000, expected);
    }
    EXPECT_TRUE(sameBits(out, expected)) << "the engine runs on at 44100 Hz";
    EXPECT_EQ(displayRefreshCount(), refreshes) << "no rate was adopted, so no program was re-applied";

    rig.effect.setSampleRate(48000.0f);
    reference.effect.setSampleRate(48000.0f);
    rig.renderBlock(testSignal, 2000, out);
    reference.renderBlock(testSignal, 2000, expected);
    EXPECT_TRUE(sameBits(out, expected)) << "a usable rate is adopted again";
}

TEST(EngineFaults, InputThatIsNotFiniteIsTakenAsSilence)
{
    for (const float bad : {kNaN, kInf, -kInf}) {
        EngineRig rig, reference;
        rig.apply(kDefaultSettings);
        reference.apply(kDefaultSettings);
        const Rendered out = rig.render(44100, 512, withSamples(bad, 97));
        const Rendered expected = reference.render(44100, 512, withSamples(0.0f, 97));
        EXPECT_TRUE(sameBits(out, expected)) << bad;
    }
}

TEST(EngineFaults, HugeInputStaysFinite)
{
    // Up to ±1e30 the input is taken as it is; beyond, it is held there.
    EngineRig beyond, atLimit;
    beyond.apply(kDefaultSettings);
    atLimit.apply(kDefaultSettings);
    EXPECT_TRUE(sameBits(beyond.render(20000, 512, withSamples(-1e35f, 50)),
                         atLimit.render(20000, 512, withSamples(-1e30f, 50))));

    // The sum of two channels near the largest float overflowed, and with it
    // the follower; ten times a sum of 6e37 overflowed in the voice law.
    for (const float huge : {3e38f, -3e38f, 3e37f}) {
        for (const float gating : {0.0f, 1.0f}) {
            EngineRig rig;
            Settings settings = kDefaultSettings;
            settings[kGating] = gating;
            settings[kDry] = 1.0f;
            settings[kVolume] = 1.0f;
            rig.apply(settings);
            const Rendered out = rig.render(44100, 512, [huge](int, std::int64_t) { return huge; });
            EXPECT_LT(largestMagnitude(out), kInf) << huge << ", Gating " << gating;
        }
    }
}

TEST(EngineFaults, AccumulatedOutputStaysFinite)
{
    // What the host leaves in the buffer is added to; it may already be, or
    // with our part become, anything but a number.
    EngineRig rig;
    rig.apply(kDefaultSettings);
    const std::size_t frames = 512;
    for (const float prior : {kNaN, kInf, 3.4e38f, -3.4e38f}) {
        std::vector<float> inL(frames, 0.9f), inR(frames, 0.9f), outL(frames, prior), outR(frames, prior);
        float* inputs[2] = {inL.data(), inR.data()};
        float* outputs[2] = {outL.data(), outR.data()};
        rig.effect.process(inputs, outputs, std::int32_t(frames));
        for (std::size_t i = 0; i < frames; ++i) {
            EXPECT_TRUE(std::isfinite(outL[i])) << prior << " at " << i;
            EXPECT_TRUE(std::isfinite(outR[i])) << prior << " at " << i;
        }
    }
}

// A bank can mark every parameter unclamped and store any finite value; the
// engine reads its controls held to 0..1 and stays finite whatever they hold.
TEST(EngineFaults, UnclampedBankValuesCannotDriveTheEngineToInfinity)
{
    const struct {
        const char* what;
        std::int32_t index;  // -1: every parameter
        float value;
    } cases[] = {
        {"Feedback 2.0: a delay loop gain of 3.6", kFeedback, 2.0f},
        {"everything 1e30: the caches overflow to infinity", -1, 1e30f},
        {"everything -1e30", -1, -1e30f},
        {"everything the largest float", -1, 3.4e38f},
        {"Delay and Stereo 1e20: the left request is infinity minus infinity", kDelay, 1e20f},
        {"Timbre -3e38: the modulation depth overflows", kTimbre, -3e38f},
        {"Random 1e20: an infinite detune times a held 0", kRandom, 1e20f},
        {"Volume 3e38", kVolume, 3e38f},
    };
    for (const auto& c : cases) {
        EngineRig rig;
        rig.apply(kDefaultSettings);
        rig.effect.setParameter(kGating, 0.0f);
        BankImage image = rig.effect.bankImage();
        for (std::int32_t i = 0; i < kNumParameters; ++i) {
            image.parameters[i].unclamped = 1;
            if (c.index < 0 || i == c.index || (c.index == kDelay && i == kStereo))
                image.programs[rig.effect.getProgram()].values[i] = c.value;
        }
        image.programs[rig.effect.getProgram()].values[kGating] = 0.0f;
        rig.effect.setChunk(&image, std::int32_t(sizeof image), false);
        ASSERT_EQ(rig.effect.getParameter(c.index < 0 ? kTuning : c.index), c.value) << "stored unclamped";

        const Rendered out = rig.render(10 * 44100, 512);
        const float largest = largestMagnitude(out);
        EXPECT_LT(largest, 10.0f) << c.what;
    }
}

TEST(EngineFaults, TinyVolumeAndDryLeaveNoSubnormalOutput)
{
    const struct {
        float volume, dry;
    } cases[] = {{1e-37f, 0.0f}, {0.0f, 1e-38f}, {1e-38f, 1e-37f}};
    for (const auto& c : cases) {
        for (const bool replacing : {true, false}) {
            EngineRig rig;
            Settings settings = kDefaultSettings;
            settings[kVolume] = c.volume;
            settings[kDry] = c.dry;
            rig.apply(settings);
            const Rendered out = rig.render(20000, 512, testSignal, replacing);
            long subnormal = 0;
            for (const auto* channel : {&out.left, &out.right})
                for (const float x : *channel) subnormal += std::fpclassify(x) == FP_SUBNORMAL;
            EXPECT_EQ(subnormal, 0) << "Volume " << c.volume << ", Dry " << c.dry << (replacing ? "" : ", adding");
        }
    }
}
