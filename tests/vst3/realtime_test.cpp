// The plug-in's process allocates nothing, frees nothing, takes no lock and
// makes no system call: points on parameters, on the program choice, on
// mapped controllers that a learned parameter follows, on the bypass, out of
// order across queues, output changes sent back, and blocks of no frames.
// The host side (the host library's block call) prepares every list
// before the probe's window.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "tests/realtime/audio_thread_probe.h"
#include "tests/realtime/probe_expectations.h"
#include "tests/support/vst2_rendering.h"
#include "tests/support/vst3_hosting.h"
#include "vst3/parameter_layout.h"

namespace {

using namespace vst3plugin;
using vst3test::addPoint;

constexpr int kBlock = 512;
constexpr int kBlocks = 16;

TEST(Vst3ProcessOnTheAudioThread, AllocatesNothingLocksNothingAndCallsNoSystem)
{
    std::string error;
    const auto plugin = vst3test::running(VST3_BUNDLE, 44100.0, kBlock, error);
    ASSERT_TRUE(plugin) << error;
    const std::vector<std::uint8_t> bank = vst2render::bankWithLearnedControllers(VST2_MODULE, {{kMix, 7}});
    ASSERT_TRUE(vst3test::takesState(*plugin, encodeState(bank, 0)));

    std::vector<vsthost::ParameterChanges> changes;
    changes.reserve(kBlocks);
    for (int block = 0; block < kBlocks; ++block) {
        vsthost::ParameterChanges& points = changes.emplace_back(vst3test::kListRoom);
        addPoint(points, kTuning, 0, double(block) / kBlocks);
        addPoint(points, kTuning, 300, 0.9);
        addPoint(points, controllerParamId(0, 7), 3, 100 / 127.0);
        addPoint(points, kGating, 200, double(block % 2));
        addPoint(points, kProgramParamId, 100, programValue(block % 5));
        addPoint(points, controllerParamId(9, 7), 50, 10 / 127.0);  // before the points of the queues above
        addPoint(points, kBypassParamId, 0, block == 5 || block == 6 ? 1.0 : 0.0);
    }
    std::vector<float> input(kBlock);
    for (int i = 0; i < kBlock; ++i) input[std::size_t(i)] = 0.5f * std::sin(0.05f * float(i));
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    vsthost::ParameterChanges output(vst3test::kListRoom);
    const auto blocks = [&] {
        for (int block = 0; block < kBlocks; ++block) {
            output.clear();
            plugin->processBlock(inputs, outputs, block == 9 ? 0 : kBlock, &changes[std::size_t(block)], &output);
        }
    };
    // Once outside the window, so that every path has been bound and touched.
    blocks();

    expectNothingOfTheSystem(runOnAudioThread(blocks));

    // The blocks did what they were for.
    EXPECT_EQ(plugin->editController()->getParamNormalized(kProgramParamId), programValue((kBlocks - 1) % 5));
    EXPECT_EQ(plugin->editController()->getParamNormalized(kMix), double(10 * 0.007874016f));
    double mix = 0.0;
    EXPECT_TRUE(vst3test::lastValue(output, kMix, mix));
    bool finite = true;
    for (const float sample : left) finite = finite && std::isfinite(sample);
    EXPECT_TRUE(finite);
}

}  // namespace
