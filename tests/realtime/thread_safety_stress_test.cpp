// Two host threads on one effect at once, as hosts run them. The audio thread
// processes blocks with MIDI: controller moves, completed learns and program
// changes. The user-interface thread automates every index through the
// record, changes programs and the sample rate through the dispatcher, arms
// and forgets learns, and reads values, display texts and names. The binary
// is built with the thread sanitizer, which ends the run at the first data
// race; the test itself checks that both threads did real work and that the
// output stayed finite.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/vst2/host_strings.h"
#include "plugin/effect_plugin.h"
#include "tests/realtime/effect_rig.h"
#include "tests/realtime/host_event_list.h"

namespace {

constexpr auto kDuration = std::chrono::seconds(3);
constexpr VstInt32 kBlock = 128;

std::vector<HostEventList> audioThreadLists()
{
    std::vector<HostEventList> lists;
    lists.emplace_back()
        .controlChange(0, 1, 7, 64)
        .controlChange(3, 2, 20, 127)
        .controlChange(40, 3, 21, 10)
        .programChange(64, 1, 5)
        .controlChange(90, 16, 22, 0)
        .controlChange(kBlock, 1, 7, 127);
    lists.emplace_back()
        .sysex(0)
        .controlChange(1, 1, 30, 99)  // completes whatever learn is pending
        .programChange(10, 1, 2)
        .controlChange(11, 1, 30, 5);
    lists.emplace_back().programChange(0, 4, 9).controlChange(50, 1, 20, 33);
    return lists;
}

void playUntil(const EffectRig& rig, const std::atomic<bool>& stop, long& blocks, bool& finite)
{
    std::vector<HostEventList> lists = audioThreadLists();
    StereoBuffers buffers(kBlock);
    for (; !stop.load(std::memory_order_relaxed); ++blocks) {
        const bool replacing = blocks % 2 == 0;
        if (!replacing) buffers.clearOutputs();
        runBlock(rig, lists[std::size_t(blocks) % lists.size()].events(), buffers, kBlock, replacing);
        finite = finite && buffers.outputsFinite();
    }
}

void automateUntil(const EffectRig& rig, const std::atomic<bool>& stop, long& rounds)
{
    AEffect* effect = rig.effect;
    char text[kScratchStringSize];
    for (; !stop.load(std::memory_order_relaxed); ++rounds) {
        for (VstInt32 index = 0; index <= kVolumeMenuIndex; ++index) {
            if (index == kCommandIndex) continue;  // menu commands ask questions in message boxes
            effect->setParameter(effect, index, float((rounds + index) % 11) / 10.0f);
            (void)effect->getParameter(effect, index);
        }
        for (VstInt32 index = 0; index < kNumParameters; ++index) {
            rig.dispatch(effGetParamDisplay, index, 0, text);
            rig.dispatch(effGetParamName, index, 0, text);
            rig.dispatch(effGetParamLabel, index, 0, text);
        }
        rig.dispatch(effSetProgram, 0, VstIntPtr((rounds * 37) % kNumPrograms));
        rig.dispatch(effGetProgramName, 0, 0, text);
        (void)rig.dispatch(effGetProgram);
        const auto parameter = float(rounds % kNumParameters);
        effect->setParameter(effect, kLearnIndex, rounds % 3 == 0 ? 1000.0f + parameter : parameter);
        if (rounds % 50 == 0) rig.dispatch(effSetSampleRate, 0, 0, nullptr, rounds % 100 == 0 ? 48000.0f : 44100.0f);
    }
}

TEST(ThreadSafety, AudioAndUserInterfaceThreadsShareOneEffect)
{
    EffectRig rig;
    rig.assignControllers({{kTuning, 20}, {kMix, 7}, {kFeedback, 21}, {kVolume, 7}, {kGating, 22}});

    std::atomic<bool> stop{false};
    long blocks = 0;
    long rounds = 0;
    bool finite = true;
    std::thread audio(playUntil, std::cref(rig), std::cref(stop), std::ref(blocks), std::ref(finite));
    std::thread userInterface(automateUntil, std::cref(rig), std::cref(stop), std::ref(rounds));
    std::this_thread::sleep_for(kDuration);
    stop.store(true, std::memory_order_relaxed);
    audio.join();
    userInterface.join();

    EXPECT_GT(blocks, 100);
    EXPECT_GT(rounds, 100);
    EXPECT_TRUE(finite);
    for (VstInt32 index = 0; index < kNumParameters; ++index) {
        const float value = rig.effect->getParameter(rig.effect, index);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << index << ": " << value;
    }
}

}  // namespace
