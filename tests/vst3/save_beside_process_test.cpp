// State saves and loads beside process: one thread runs blocks with points
// on parameters, on mapped controllers a parameter has learned and on the
// program choice; another saves the state over and over (loading one now and
// then) and reads what a host's display reads. The binary compiles the
// plug-in and the core with the thread sanitizer, which ends the run at the
// first data race; the test checks that both threads did real work and that
// every saved state is whole.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "platform/system/fake/fake_system.h"
#include "tests/support/vst3_driver.h"
#include "vst3/parameter_layout.h"
#include "vst3/plugin_factory.h"

namespace {

using namespace vst3plugin;

constexpr int kBlock = 128;
constexpr int kSaves = 200;
constexpr int kBlockLimit = 400000;

TEST(Vst3SaveBesideProcess, EverySavedStateIsWholeWhileBlocksChangeTheBank)
{
    fakeSystem().reset();
    vst3test::Vst3Instance instance(pluginFactory(), 44100.0, kBlock);
    ASSERT_TRUE(instance.usable());
    // Mix follows controller 7.
    std::optional<ProgramState> start = decodeState(instance.state());
    ASSERT_TRUE(start);
    const std::int32_t controller = 7;
    std::memcpy(&start->bank[kMix * 36 + 8], &controller, sizeof controller);
    ASSERT_EQ(instance.setState(encodeState(start->bank, 0)), vst3::kResultOk);

    // Points in one block of four, as automation comes, so that copies of
    // the image find their gaps between changes as in a host.
    std::vector<vst3test::ParamChanges> changes(8);
    for (int i = 0; i < 8; i += 4) {
        changes[std::size_t(i)].add(kTuning, 5, i / 8.0);
        changes[std::size_t(i)].add(controllerParamId(i, 7), 20, i * 15 / 127.0);
        changes[std::size_t(i)].add(kProgramParamId, 60, programValue(i));
    }
    std::atomic<int> saves{0};
    std::atomic<bool> done{false};
    int blocks = 0;
    std::thread audio([&] {
        std::vector<float> left(kBlock), right(kBlock);
        float* outputs[2] = {left.data(), right.data()};
        vst3test::ParamChanges output;
        while (blocks < kBlockLimit && (saves.load() < kSaves || blocks < kSaves)) {
            output.clear();
            instance.process(nullptr, outputs, kBlock, &changes[std::size_t(blocks % 8)], &output);
            ++blocks;
        }
        done = true;
    });
    int whole = 0;
    const std::vector<std::uint8_t> first = instance.state();
    while (!done) {
        const std::vector<std::uint8_t> state = instance.state();
        if (decodeState(state)) ++whole;
        if (saves % 50 == 49) instance.setState(first);
        instance.controller->getParamNormalized(kMix);
        vst3::String128 text{};
        instance.controller->getParamStringByValue(kProgramParamId, 0.5, text);
        ++saves;
    }
    audio.join();
    EXPECT_GE(saves.load(), kSaves);
    EXPECT_GE(blocks, kSaves);
    EXPECT_EQ(whole, saves.load());
}

}  // namespace
