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
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "edge/program_state.h"
#include "interface/control_indices.h"
#include "platform/system/fake/fake_system.h"
#include "tests/support/vst3_hosting.h"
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
    std::string error;
    const auto plugin = vst3test::running(vsthost::Vst3Plugin::fromFactory(pluginFactory(), error), 44100.0, kBlock);
    ASSERT_TRUE(plugin) << error;
    // Mix follows controller 7.
    std::optional<ProgramState> start = decodeState(vst3test::stateOf(*plugin));
    ASSERT_TRUE(start);
    const std::int32_t controller = 7;
    std::memcpy(&start->bank[kMix * 36 + 8], &controller, sizeof controller);
    ASSERT_TRUE(vst3test::takesState(*plugin, encodeState(start->bank, 0)));

    // Points in one block of four, as automation comes, so that copies of
    // the image find their gaps between changes as in a host.
    std::vector<vsthost::ParameterChanges> changes;
    changes.reserve(8);
    for (int i = 0; i < 8; ++i) changes.emplace_back(vst3test::kListRoom);
    for (int i = 0; i < 8; i += 4) {
        vst3test::addPoint(changes[std::size_t(i)], kTuning, 5, i / 8.0);
        vst3test::addPoint(changes[std::size_t(i)], controllerParamId(i, 7), 20, i * 15 / 127.0);
        vst3test::addPoint(changes[std::size_t(i)], kProgramParamId, 60, programValue(i));
    }
    std::atomic<int> saves{0};
    std::atomic<bool> done{false};
    int blocks = 0;
    std::thread audio([&] {
        std::vector<float> silence(kBlock), left(kBlock), right(kBlock);
        float* inputs[2] = {silence.data(), silence.data()};
        float* outputs[2] = {left.data(), right.data()};
        vsthost::ParameterChanges output(vst3test::kListRoom);
        while (blocks < kBlockLimit && (saves.load() < kSaves || blocks < kSaves)) {
            output.clear();
            plugin->processBlock(inputs, outputs, kBlock, &changes[std::size_t(blocks % 8)], &output);
            ++blocks;
        }
        done = true;
    });
    int whole = 0;
    const std::vector<std::uint8_t> first = vst3test::stateOf(*plugin);
    vst3::IEditController* edit = plugin->editController();
    while (!done) {
        const std::vector<std::uint8_t> state = vst3test::stateOf(*plugin);
        if (decodeState(state)) ++whole;
        if (saves % 50 == 49) vst3test::takesState(*plugin, first);
        edit->getParamNormalized(kMix);
        vst3::String128 text{};
        edit->getParamStringByValue(kProgramParamId, 0.5, text);
        ++saves;
    }
    audio.join();
    EXPECT_GE(saves.load(), kSaves);
    EXPECT_GE(blocks, kSaves);
    EXPECT_EQ(whole, saves.load());
}

}  // namespace
