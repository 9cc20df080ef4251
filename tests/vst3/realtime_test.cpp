// The plug-in's process allocates nothing, frees nothing, takes no lock and
// makes no system call: points on parameters, on the program choice, on
// mapped controllers that a learned parameter follows, on the bypass, out of
// order across queues, output changes sent back, and blocks of no frames.
// The host side prepares every list before the probe's window.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "tests/realtime/audio_thread_probe.h"
#include "tests/realtime/probe_expectations.h"
#include "tests/support/vst2_rendering.h"
#include "tests/support/vst3_driver.h"
#include "vst3/parameter_layout.h"

namespace {

using namespace vst3plugin;

constexpr int kBlock = 512;
constexpr int kBlocks = 16;

TEST(Vst3ProcessOnTheAudioThread, AllocatesNothingLocksNothingAndCallsNoSystem)
{
    vst3test::Vst3Module module(VST3_BUNDLE);
    ASSERT_NE(module.factory(), nullptr) << module.error();
    vst3test::Vst3Instance instance(module, 44100.0, kBlock);
    ASSERT_TRUE(instance.usable());
    const std::vector<std::uint8_t> bank = vst2render::bankWithLearnedControllers(VST2_MODULE, {{kMix, 7}});
    ASSERT_EQ(instance.setState(encodeState(bank, 0)), vst3::kResultOk);

    std::vector<vst3test::ParamChanges> changes(kBlocks);
    for (int block = 0; block < kBlocks; ++block) {
        vst3test::ParamChanges& points = changes[std::size_t(block)];
        points.add(kTuning, 0, double(block) / kBlocks);
        points.add(kTuning, 300, 0.9);
        points.add(controllerParamId(0, 7), 3, 100 / 127.0);
        points.add(kGating, 200, double(block % 2));
        points.add(kProgramParamId, 100, programValue(block % 5));
        points.add(controllerParamId(9, 7), 50, 10 / 127.0);  // before the points of the queues above
        points.add(kBypassParamId, 0, block == 5 || block == 6 ? 1.0 : 0.0);
    }
    std::vector<float> input(kBlock);
    for (int i = 0; i < kBlock; ++i) input[std::size_t(i)] = 0.5f * std::sin(0.05f * float(i));
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    const float* inputs[2] = {input.data(), input.data()};
    float* outputs[2] = {left.data(), right.data()};
    vst3test::ParamChanges output;
    const auto blocks = [&] {
        for (int block = 0; block < kBlocks; ++block) {
            output.clear();
            instance.process(inputs, outputs, block == 9 ? 0 : kBlock, &changes[std::size_t(block)], &output);
        }
    };
    // Once outside the window, so that every path has been bound and touched.
    blocks();

    expectNothingOfTheSystem(runOnAudioThread(blocks));

    // The blocks did what they were for.
    EXPECT_EQ(instance.controller->getParamNormalized(kProgramParamId), programValue((kBlocks - 1) % 5));
    EXPECT_EQ(instance.controller->getParamNormalized(kMix), double(10 * 0.007874016f));
    double mix = 0.0;
    EXPECT_TRUE(output.lastValue(kMix, mix));
    bool finite = true;
    for (const float sample : left) finite = finite && std::isfinite(sample);
    EXPECT_TRUE(finite);
}

}  // namespace
