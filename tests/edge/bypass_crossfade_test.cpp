// The bypass stage: the effect's own bits when off, the dry input when on, a
// short fade without a jump between, shared buffers and blocks longer than
// promised.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "edge/bypass_crossfade.h"
#include "effect/effect.h"
#include "platform/system/fake/fake_system.h"

namespace {

constexpr std::int32_t kCapacity = 512;

// Two channels of a block, input and output apart or one and the same.
struct Block {
    explicit Block(std::int32_t frames) : in(2, std::vector<float>(std::size_t(frames))), out(in) {}
    const float* const* inputs(bool shared)
    {
        inPointers[0] = shared ? out[0].data() : in[0].data();
        inPointers[1] = shared ? out[1].data() : in[1].data();
        return inPointers;
    }
    float* const* outputs()
    {
        outPointers[0] = out[0].data();
        outPointers[1] = out[1].data();
        return outPointers;
    }
    // The same input in both buffers, for a run in place.
    void fill(std::mt19937& noise)
    {
        std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
        for (int c = 0; c < 2; ++c)
            for (std::size_t i = 0; i < in[c].size(); ++i) in[c][i] = out[c][i] = sample(noise);
    }
    std::vector<std::vector<float>> in, out;
    const float* inPointers[2];
    float* outPointers[2];
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// One effect through the bypass stage beside its twin run directly: the
// twin's output is what the effect alone gives for the same input.
class BypassCrossfadeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeSystem().reset();
        for (Effect* e : {&effect, &twin}) {
            e->setSampleRate(kRate);
            e->resume();
        }
        bypass.prepare(kRate, kCapacity);
    }

    // A block through both; dry and wet keep the block's input and the twin's output.
    void run(std::int32_t frames, bool shared)
    {
        Block block(frames), alone(frames);
        block.fill(noise);
        alone.in = block.in;
        dry = block.in;
        twin.processReplacing(alone.inputs(false), alone.outputs(), frames);
        wet = alone.out;
        bypass.process(effect, block.inputs(shared), block.outputs(), frames);
        out = block.out;
    }

    static constexpr float kRate = 48000.0f;
    Effect effect{nullptr};
    Effect twin{nullptr};
    BypassCrossfade bypass;
    std::mt19937 noise{7};
    std::vector<std::vector<float>> dry, wet, out;
};

TEST_F(BypassCrossfadeTest, OffIsTheEffectsOwnOutputAndOnTheDryInputBitForBit)
{
    for (bool shared : {false, true}) {
        for (std::int32_t frames : {1, 64, kCapacity, 4 * kCapacity}) {
            run(frames, shared);
            EXPECT_TRUE(sameBits(out[0], wet[0]) && sameBits(out[1], wet[1])) << frames << " shared " << shared;
        }
        // On, and once the fade is over the input itself; then off again,
        // and once settled the effect's output as if it had never been
        // bypassed: it ran on all the while.
        bypass.setBypassed(true);
        run(bypass.fadeFrames(), shared);
        for (std::int32_t frames : {1, 64, kCapacity}) {
            run(frames, shared);
            EXPECT_TRUE(sameBits(out[0], dry[0]) && sameBits(out[1], dry[1])) << frames << " shared " << shared;
        }
        bypass.setBypassed(false);
        run(bypass.fadeFrames(), shared);
        for (std::int32_t frames : {1, 64, kCapacity, 4 * kCapacity}) {
            run(frames, shared);
            EXPECT_TRUE(sameBits(out[0], wet[0]) && sameBits(out[1], wet[1])) << frames << " shared " << shared;
        }
    }
}

// The dry input's share of each sample, told from the output, the dry input
// and the effect's own output where those two lie far enough apart.
template <typename Check>
void forEachShare(const std::vector<std::vector<float>>& out, const std::vector<std::vector<float>>& dry,
                  const std::vector<std::vector<float>>& wet, Check check)
{
    for (std::size_t i = 0; i < out[0].size(); ++i) {
        const double span = double(dry[0][i]) - double(wet[0][i]);
        if (std::abs(span) > 0.05) check(i, (double(out[0][i]) - double(wet[0][i])) / span);
    }
}

TEST_F(BypassCrossfadeTest, FadesInAtMostTenMillisecondsWithoutAJump)
{
    for (const double rate : {44100.0, 48000.0, 96000.0, 192000.0}) {
        bypass.prepare(rate, kCapacity);
        EXPECT_EQ(bypass.fadeFrames(), std::int32_t(std::floor(rate * 0.010))) << rate;
    }
    bypass.prepare(kRate, kCapacity);
    const std::int32_t fade = bypass.fadeFrames();
    const double perSample = 1.0 / fade;
    for (bool shared : {false, true}) {
        // On: the share climbs a step a sample and is whole at the fade's end.
        bypass.setBypassed(true);
        run(fade, shared);
        double last = 0.0;
        std::size_t lastAt = 0;
        int seen = 0;
        forEachShare(out, dry, wet, [&](std::size_t i, double share) {
            EXPECT_NEAR(share, double(i + 1) * perSample, 1e-4) << i;
            EXPECT_LE(std::abs(share - last), perSample * double(i + 1 - lastAt) + 1e-4) << i;
            last = share;
            lastAt = i + 1;
            ++seen;
        });
        EXPECT_GT(seen, fade / 2);
        EXPECT_EQ(out[0].back(), dry[0].back());
        EXPECT_EQ(out[1].back(), dry[1].back());
        // Off halfway through the way back on: it turns where it is.
        bypass.setBypassed(false);
        run(fade / 2, shared);
        bypass.setBypassed(true);
        run(fade / 4, shared);
        forEachShare(out, dry, wet, [&](std::size_t i, double share) {
            EXPECT_NEAR(share, double(fade - fade / 2 + std::int32_t(i) + 1) * perSample, 1e-4) << i;
        });
        bypass.setBypassed(false);
        run(fade, shared);
        run(64, shared);
        EXPECT_TRUE(sameBits(out[0], wet[0]) && sameBits(out[1], wet[1]));
    }
}

TEST_F(BypassCrossfadeTest, BlocksLongerThanPreparedStaySafe)
{
    const std::int32_t longer = 4 * kCapacity;
    const auto fromFadesEnd = [&](int c) { return std::vector<float>(out[c].begin() + bypass.fadeFrames(), out[c].end()); };
    const auto dryFromFadesEnd = [&](int c) { return std::vector<float>(dry[c].begin() + bypass.fadeFrames(), dry[c].end()); };
    // Buffers apart need no scratch: the fade runs as usual.
    bypass.setBypassed(true);
    run(longer, false);
    EXPECT_TRUE(sameBits(fromFadesEnd(0), dryFromFadesEnd(0)) && sameBits(fromFadesEnd(1), dryFromFadesEnd(1)));
    EXPECT_FALSE(sameBits(out[0], dry[0])) << "it faded";
    bypass.setBypassed(false);
    run(64, false);
    bypass.setBypassed(true);
    run(longer, true);
    EXPECT_TRUE(sameBits(out[0], dry[0]) && sameBits(out[1], dry[1]));
    bypass.setBypassed(false);
    run(longer, true);
    // The effect sat out the bypassed block; its twin did not, so only the
    // engine's own state tells: it runs, and its output is finite.
    for (const auto& channel : out)
        for (float sample : channel) ASSERT_TRUE(std::isfinite(sample));
    // Without any scratch at all (never prepared) the same holds.
    BypassCrossfade unprepared;
    unprepared.setBypassed(true);
    Block block(longer);
    block.fill(noise);
    const std::vector<std::vector<float>> input = block.out;
    unprepared.process(effect, block.inputs(true), block.outputs(), longer);
    EXPECT_TRUE(sameBits(block.out[0], input[0]) && sameBits(block.out[1], input[1]));
}

TEST_F(BypassCrossfadeTest, CrossedChannelsAndNonFiniteInputs)
{
    bypass.setBypassed(true);
    run(bypass.fadeFrames(), false);
    // Left out where the right input was, and the other way round.
    Block block(256);
    block.fill(noise);
    block.out[0][3] = std::numeric_limits<float>::quiet_NaN();
    block.out[1][5] = std::numeric_limits<float>::infinity();
    const std::vector<std::vector<float>> input = block.out;
    const float* inputs[2] = {block.out[1].data(), block.out[0].data()};
    bypass.process(effect, inputs, block.outputs(), 256);
    for (std::size_t i = 0; i < 256; ++i) {
        const float left = std::isfinite(input[1][i]) ? input[1][i] : 0.0f;
        const float right = std::isfinite(input[0][i]) ? input[0][i] : 0.0f;
        ASSERT_EQ(block.out[0][i], left) << i;
        ASSERT_EQ(block.out[1][i], right) << i;
    }
}

}  // namespace
