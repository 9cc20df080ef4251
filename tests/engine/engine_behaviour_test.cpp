// What the engine does with its delay lines, its output buffers and its
// blocks, seen from the outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

#include "engine_fixture.h"
#include "tests/support/midi_events.h"

namespace {

// With Gating on and silent input the voice is all but silent (about 1e-7),
// so Volume 1 and Dry 0 show the delay lines themselves: half their start
// value 0.001 until a line has been filled once, then what came back.
Settings quietVoice(float delay, float stereo, float feedback)
{
    Settings s = kDefaultSettings;
    s[kDelay] = delay;
    s[kStereo] = stereo;
    s[kFeedback] = feedback;
    s[kVolume] = 1.0f;
    s[kDry] = 0.0f;
    s[kGating] = 1.0f;
    return s;
}

// The first sample that no longer carries the start value.
long firstFilled(const std::vector<float>& out)
{
    const auto it = std::find_if(out.begin(), out.end(), [](float x) { return std::fabs(x) < 1e-4f; });
    return it == out.end() ? -1 : long(it - out.begin());
}

// One block straight through processReplacing or process, with the output
// buffers holding the given contents beforehand.
Rendered processOnce(EngineRig& rig, const std::vector<float>& inL, const std::vector<float>& inR, Rendered out,
                     bool replacing)
{
    std::vector<float> left = inL, right = inR;
    float* inputs[2] = {left.data(), right.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    if (replacing)
        rig.effect.processReplacing(inputs, outputs, std::int32_t(inL.size()));
    else
        rig.effect.process(inputs, outputs, std::int32_t(inL.size()));
    return out;
}

std::vector<float> signalChannel(int channel, int frames)
{
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) out.push_back(testSignal(channel, i));
    return out;
}

// One long block of the test signal, with something done on another thread
// while it runs.
Rendered processWhile(EngineRig& rig, std::vector<float> inL, std::vector<float> inR,
                      const std::function<void()>& alongside)
{
    Rendered out{std::vector<float>(inL.size()), std::vector<float>(inL.size())};
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {out.left.data(), out.right.data()};
    std::atomic<bool> started{false};
    std::thread other([&] {
        while (!started.load()) std::this_thread::yield();
        alongside();
    });
    started = true;
    rig.effect.processReplacing(inputs, outputs, std::int32_t(inL.size()));
    other.join();
    return out;
}

// The first frame at which two renders differ in either channel, or their length.
std::size_t firstDifference(const Rendered& a, const Rendered& b)
{
    for (std::size_t i = 0; i < a.left.size(); ++i)
        if (std::bit_cast<std::uint32_t>(a.left[i]) != std::bit_cast<std::uint32_t>(b.left[i]) ||
            std::bit_cast<std::uint32_t>(a.right[i]) != std::bit_cast<std::uint32_t>(b.right[i]))
            return i;
    return a.left.size();
}

}  // namespace

// A value set on another thread while a block runs reaches the engine at the
// next sample, not at the next block or MIDI event: the block renders bit for
// bit as the same block with the change made by MIDI just before the first
// frame that differs. The other thread's timing is the scheduler's, so a run
// whose change lands outside the block is tried again.
TEST(EngineBehaviour, AValueSetOnAnotherThreadDuringABlockLandsAtTheNextSample)
{
    const int frames = 30 * 44100;  // tens of milliseconds of work
    const std::vector<float> inL = signalChannel(0, frames), inR = signalChannel(1, frames);
    EngineRig plain;
    plain.apply(kDefaultSettings);
    const Rendered unchanged = processWhile(plain, inL, inR, [] {});
    for (int attempt = 0; attempt < 5; ++attempt) {
        EngineRig rig;
        rig.apply(kDefaultSettings);
        const Rendered changed = processWhile(rig, inL, inR, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            rig.effect.setParameter(kMix, 0.0f);
        });
        const std::size_t landed = firstDifference(unchanged, changed);
        if (landed == 0 || landed == unchanged.left.size()) continue;

        // The change shows in the output at once or a few frames later.
        for (std::size_t at = landed; at + 16 > landed && at > 0; --at) {
            EngineRig reference;
            reference.apply(kDefaultSettings);
            reference.effect.setParameter(kLearnIndex, float(kMix));  // the first controller moved drives Mix
            MidiEvents events;
            events.controlChange(std::int32_t(at + 1), 1, 7, 0);  // acts before frame `at`
            reference.effect.processEvents(events.events());
            if (sameBits(processWhile(reference, inL, inR, [] {}), changed)) return;
        }
        FAIL() << "no render with the change at one frame near " << landed << " matches";
        return;
    }
    FAIL() << "the change never landed inside the block";
}

TEST(EngineBehaviour, DelayLengthsFollowDelayAndStereo)
{
    const struct {
        const char* what;
        float delay, stereo;
        long left, right;  // samples until each line answers what it was fed
    } cases[] = {
        {"Delay 0, Stereo 1: the left request 100 − 3995 is no delay", 0.0f, 1.0f, 0, 100},
        {"Delay 0, Stereo 0", 0.0f, 0.0f, 100, 100},
        {"Delay 1: the longest the lines hold", 1.0f, 0.0f, 96000, 96000},
        {"Delay 1, Stereo 1", 1.0f, 1.0f, 96000 - 3995, 96000},
    };
    for (const auto& c : cases) {
        EngineRig rig;
        rig.apply(quietVoice(c.delay, c.stereo, 0.0f));
        const Rendered out = rig.render(96100, 4096, silence);
        EXPECT_EQ(firstFilled(out.left), c.left) << c.what;
        EXPECT_EQ(firstFilled(out.right), c.right) << c.what;
    }
}

// What a line returns after one pass comes back scaled by 0.9 × Feedback² ×
// 0.5 into its own line and by a third of that into the other.
TEST(EngineBehaviour, FeedbackGainAndCrossFeed)
{
    for (const float feedback : {1.0f, 0.5f, 0.0f}) {
        EngineRig rig;
        rig.apply(quietVoice(0.0f, 0.0f, feedback));  // both lines 100 samples
        const Rendered out = rig.render(200, 200, silence);
        const double own = 0.45 * feedback * feedback, cross = own / 3;
        for (std::size_t k = 1; k < 100; ++k) {
            EXPECT_NEAR(out.left[100 + k], own * out.left[k - 1] + cross * out.right[k - 1], 3e-7) << feedback;
            EXPECT_NEAR(out.right[100 + k], own * out.right[k - 1] + cross * out.left[k - 1], 3e-7) << feedback;
        }
    }
}

TEST(EngineBehaviour, ReplacingOverwritesAndAccumulatingAdds)
{
    Settings settings = kDefaultSettings;
    settings[kDry] = 0.0f;  // xL × Dry is then 0, and the accumulated sum exactly prior + replaced output
    const int frames = 2000;
    const std::vector<float> inL = signalChannel(0, frames), inR = signalChannel(1, frames);
    Rendered zeros{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    Rendered prior = zeros, garbage = zeros;
    for (int i = 0; i < frames; ++i) {
        prior.left[i] = 0.25f * float(i % 7) - 0.5f;
        prior.right[i] = 0.125f * float(i % 5);
        garbage.left[i] = garbage.right[i] = std::numeric_limits<float>::quiet_NaN();
    }

    EngineRig a, b, c;
    for (EngineRig* rig : {&a, &b, &c}) rig->apply(settings);
    const Rendered replaced = processOnce(a, inL, inR, zeros, true);
    EXPECT_TRUE(sameBits(processOnce(b, inL, inR, garbage, true).left, replaced.left));
    const Rendered added = processOnce(c, inL, inR, prior, false);
    for (int i = 0; i < frames; ++i) {
        EXPECT_EQ(added.left[i], prior.left[i] + replaced.left[i]) << i;
        EXPECT_EQ(added.right[i], prior.right[i] + replaced.right[i]) << i;
    }
}

TEST(EngineBehaviour, InPlaceBuffersGiveTheSameOutput)
{
    const int frames = 3000;
    for (const bool replacing : {true, false}) {
        EngineRig separate, inPlace;
        separate.apply(kDefaultSettings);
        inPlace.apply(kDefaultSettings);
        std::vector<float> left = signalChannel(0, frames), right = signalChannel(1, frames);
        // Accumulating in place adds onto the input itself; the separate run
        // gets a copy of it in its output buffers.
        const Rendered expected =
            processOnce(separate, left, right, Rendered{left, right}, replacing);
        float* buffers[2] = {left.data(), right.data()};
        if (replacing)
            inPlace.effect.processReplacing(buffers, buffers, frames);
        else
            inPlace.effect.process(buffers, buffers, frames);
        EXPECT_TRUE(sameBits(left, expected.left)) << replacing;
        EXPECT_TRUE(sameBits(right, expected.right)) << replacing;
    }
}

TEST(EngineBehaviour, EmptyBlocksTouchNoSampleButStillCheckTheRateAndDropEvents)
{
    EngineRig rig, reference;
    rig.apply(kDefaultSettings);
    reference.apply(kDefaultSettings);

    // A pending controller event that would move Timbre, dropped by an empty block.
    rig.effect.setParameter(kLearnIndex, float(kTimbre));
    reference.effect.setParameter(kLearnIndex, float(kTimbre));
    MidiEvents events;
    events.controlChange(0, 1, 9, 127);
    rig.effect.processEvents(events.events());

    float sentinel[2] = {7.0f, 7.0f};
    float* channels[2] = {&sentinel[0], &sentinel[1]};
    const int refreshes = displayRefreshCount();
    rig.effect.setSampleRate(48000.0f);
    for (const std::int32_t frames : {0, -5}) {
        rig.effect.processReplacing(channels, channels, frames);
        rig.effect.process(channels, channels, frames);
    }
    EXPECT_EQ(sentinel[0], 7.0f);
    EXPECT_EQ(sentinel[1], 7.0f);
    EXPECT_EQ(displayRefreshCount() - refreshes, 1) << "the new rate is adopted once, by the first empty block";
    EXPECT_EQ(rig.effect.getParameter(kTimbre), kDefaultSettings[kTimbre]) << "the event was dropped";

    reference.effect.setSampleRate(48000.0f);
    EXPECT_TRUE(sameBits(rig.render(5000, 500).left, reference.render(5000, 500).left));
}

// Without MIDI, blocks of different sizes differ only through the envelope
// follower, which starts every block at 0. The follower reaches the output
// only through the gate, so without Gating the output is the same bit for
// bit. With it, smaller blocks hold the gate lower: against blocks of 4096,
// at the defaults (output peak 0.097, rms 0.031), the largest differences
// over 10 s measure 0.0004 for blocks of 512, 0.0027 for 32 and 0.0047 for 7.
TEST(EngineBehaviour, BlockSizesDifferOnlyThroughTheFollowerRestart)
{
    const std::int64_t frames = 10 * 44100;
    const auto renderWith = [frames](float gating, std::int32_t block) {
        EngineRig rig;
        Settings settings = kDefaultSettings;
        settings[kGating] = gating;
        rig.apply(settings);
        return rig.render(frames, block);
    };
    const struct {
        std::int32_t block;
        double gatedBound;
    } cases[] = {{512, 1e-3}, {32, 5e-3}, {7, 8e-3}};
    for (const float gating : {0.0f, 1.0f}) {
        const Rendered large = renderWith(gating, 4096);
        for (const auto& c : cases) {
            const Rendered small = renderWith(gating, c.block);
            double largest = 0.0;
            for (std::int64_t i = 0; i < frames; ++i) {
                largest = std::max(largest, double(std::fabs(small.left[i] - large.left[i])));
                largest = std::max(largest, double(std::fabs(small.right[i] - large.right[i])));
            }
            if (gating == 0.0f)
                EXPECT_EQ(largest, 0.0) << "blocks of " << c.block;
            else
                EXPECT_LT(largest, c.gatedBound) << "blocks of " << c.block;
        }
    }
}

TEST(EngineBehaviour, SilentInputLeavesTheVoiceRunningUnlessGated)
{
    for (const float gating : {0.0f, 1.0f}) {
        EngineRig rig;
        rig.apply(quietVoice(0.0f, 0.0f, 0.5f));
        rig.effect.setParameter(kGating, gating);
        const Rendered out = rig.render(44100, 512, silence);
        float peak = 0.0f;
        for (std::size_t i = 1000; i < out.left.size(); ++i) peak = std::max(peak, std::fabs(out.left[i]));
        if (gating == 0.0f)
            EXPECT_GT(peak, 0.1f) << "the oscillators play on their own modulation";
        else
            EXPECT_LT(peak, 1e-5f) << "the gate follows the near-zero input";
    }
}
