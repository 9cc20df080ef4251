// The block runner's buffer layouts and entry points, seen through the test
// plug-in (output 0 = input 0 times the gain, output 1 = input 1 plus event
// markers).
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/lib/midi_schedule.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"

using namespace vsthost;

namespace {

constexpr VstInt32 kFrames = 16;

struct RunnerCase {
    const char* name;
    BlockOptions options;
    float outputBefore;   // written into the outputs before the call
    float expectedLeft;   // for input 0.5 at gain 0.5
    float expectedRight;  // for input 0.25
};

// GoogleTest finds this by its name and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const RunnerCase& c, std::ostream* out) { *out << c.name; }

class BlockRunnerModes : public testing::TestWithParam<RunnerCase> {};

TEST_P(BlockRunnerModes, CallsTheRightEntryPointOnTheRightBuffers)
{
    const RunnerCase& c = GetParam();
    PluginHost host;
    std::string error;
    PluginInstance* instance = host.load(TEST_PLUGIN, error);
    ASSERT_NE(instance, nullptr) << error;
    BlockRunner runner(*instance, kFrames, c.options);
    ASSERT_EQ(runner.inputCount(), 2);
    ASSERT_EQ(runner.outputCount(), 2);
    EXPECT_EQ(runner.output(0) == runner.input(0), c.options.inPlace);

    // Outputs first: in place, output 0 is input 0's own memory, and the input written afterwards
    // must be what stays for the plug-in to read.
    std::fill_n(runner.output(0), kFrames, c.outputBefore);
    std::fill_n(runner.output(1), kFrames, c.outputBefore);
    std::fill_n(runner.input(0), kFrames, 0.5f);
    std::fill_n(runner.input(1), kFrames, 0.25f);
    ASSERT_TRUE(runner.run(kFrames));
    for (VstInt32 i = 0; i < kFrames; ++i) {
        EXPECT_FLOAT_EQ(runner.output(0)[i], c.expectedLeft) << i;
        EXPECT_FLOAT_EQ(runner.output(1)[i], c.expectedRight) << i;
    }
}

// At gain 0.5 the left gets 0.5 * 0.5 = 0.25 and the right passes 0.25 on. The 9 in the first two
// cases must leave no trace, while AccumulatingOntoOutputs keeps its 1 and gives 1 + 0.25 = 1.25.
// In place, adding to the input gives 0.5 + 0.25 = 0.75 and 0.25 + 0.25 = 0.5.
INSTANTIATE_TEST_SUITE_P(
    Layouts, BlockRunnerModes,
    testing::Values(
        RunnerCase{"Replacing", {}, 9.0f, 0.25f, 0.25f},
        RunnerCase{"AccumulatingFromSilence", {.accumulate = true}, 9.0f, 0.25f, 0.25f},
        RunnerCase{"AccumulatingOntoOutputs", {.accumulate = true, .clearBeforeAccumulate = false}, 1.0f, 1.25f, 1.25f},
        RunnerCase{"ReplacingInPlace", {.inPlace = true}, 0.0f, 0.25f, 0.25f},
        // In place the outputs hold the input, and accumulating adds to it.
        RunnerCase{"AccumulatingInPlace", {.accumulate = true, .inPlace = true}, 0.0f, 0.75f, 0.5f}),
    [](const testing::TestParamInfo<RunnerCase>& info) { return std::string(info.param.name); });

TEST(BlockRunnerEvents, DeliversEachBlocksEventsAtTheirOffsets)
{
    PluginHost host;
    std::string error;
    PluginInstance* instance = host.load(TEST_PLUGIN, error);
    ASSERT_NE(instance, nullptr) << error;
    BlockRunner runner(*instance, kFrames);
    // Times count from the start of the first block: 3 falls into block 0, and 16 + 5 = 21 into
    // block 1 at offset 5.
    MidiSchedule schedule({{3, {0xB0, 7, 64}}, {kFrames + 5, {0xB0, 7, 32}}});

    std::vector<float> right;
    for (int block = 0; block < 2; ++block) {
        // Silence on input 1 leaves only the markers on output 1.
        std::fill_n(runner.input(1), kFrames, 0.0f);
        ASSERT_TRUE(runner.run(kFrames, schedule.nextBlock(block * kFrames, kFrames)));
        right.insert(right.end(), runner.output(1), runner.output(1) + kFrames);
    }
    for (std::size_t i = 0; i < right.size(); ++i) {
        // The expected marker is the event's last byte over 128: 64 / 128 = 0.5 and 32 / 128 =
        // 0.25.
        const float expected = i == 3 ? 0.5f : i == kFrames + 5 ? 0.25f : 0.0f;
        EXPECT_FLOAT_EQ(right[i], expected) << i;
    }
}

}  // namespace
