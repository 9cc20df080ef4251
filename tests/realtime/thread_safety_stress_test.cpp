// Three host threads on one effect at once. The audio thread processes blocks
// with MIDI: controller moves, completed learns and program changes. The
// user-interface thread automates every index through the record, changes
// programs and the sample rate through the dispatcher, arms and forgets
// learns, and reads values, display texts and names. A third thread, as a
// host's loader does, takes and loads bank and program chunks (parameters
// turning global and unclamped and back) and changes programs. The binary is
// built with the thread sanitizer, which ends the run at the first data race;
// the test itself checks that every thread did real work and that the output
// stayed finite and the values within range.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/vst2/host_strings.h"
#include "plugin/effect_plugin.h"
#include "effect_rig.h"
#include "host_threads.h"
#include "tests/support/event_list.h"

namespace {

constexpr VstInt32 kBlock = 128;

std::vector<EventList> audioThreadLists()
{
    std::vector<EventList> lists;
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

// Names are read and written by the host's user-interface calls alone, which
// a host makes one at a time; the two threads that make them here take turns.
std::mutex nameCalls;

BankImage bankChunkOf(const EffectRig& rig)
{
    void* data = nullptr;
    rig.dispatch(effGetChunk, 0, 0, &data);
    BankImage image;
    std::memcpy(&image, data, sizeof image);
    return image;
}

TEST(ThreadSafety, AudioUserInterfaceAndLoaderThreadsShareOneEffect)
{
    EffectRig rig;
    rig.assignControllers({{kTuning, 20}, {kMix, 7}, {kFeedback, 21}, {kVolume, 7}, {kGating, 22}});

    std::vector<EventList> lists = audioThreadLists();
    StereoBuffers buffers(kBlock);
    bool finite = true;
    auto audio = [&](long block) {
        const bool replacing = block % 2 == 0;
        if (!replacing) buffers.clearOutputs();
        runBlock(rig, lists[std::size_t(block) % lists.size()].events(), buffers, kBlock, replacing);
        finite = finite && buffers.outputsFinite();
    };

    auto userInterface = [&](long round) {
        AEffect* effect = rig.effect;
        char text[kScratchStringSize];
        for (VstInt32 index = 0; index <= kVolumeMenuIndex; ++index) {
            if (index == kCommandIndex) continue;  // menu commands ask questions in message boxes
            effect->setParameter(effect, index, float((round + index) % 11) / 10.0f);
            (void)effect->getParameter(effect, index);
        }
        {
            const std::lock_guard turn(nameCalls);
            for (VstInt32 index = 0; index < kNumParameters; ++index) {
                rig.dispatch(effGetParamDisplay, index, 0, text);
                rig.dispatch(effGetParamName, index, 0, text);
                rig.dispatch(effGetParamLabel, index, 0, text);
            }
            rig.dispatch(effGetProgramName, 0, 0, text);
        }
        rig.dispatch(effSetProgram, 0, VstIntPtr((round * 37) % kNumPrograms));
        (void)rig.dispatch(effGetProgram);
        const auto parameter = float(round % kNumParameters);
        effect->setParameter(effect, kLearnIndex, round % 3 == 0 ? 1000.0f + parameter : parameter);
        if (round % 50 == 0) rig.dispatch(effSetSampleRate, 0, 0, nullptr, round % 100 == 0 ? 48000.0f : 44100.0f);
    };

    // Two banks the loader alternates: as taken, and with every other
    // parameter global and unclamped.
    BankImage banks[2] = {bankChunkOf(rig), bankChunkOf(rig)};
    for (VstInt32 index = 0; index < kNumParameters; index += 2) {
        banks[1].parameters[index].perProgram = 0;
        banks[1].parameters[index].unclamped = 1;
    }
    auto loader = [&](long round) {
        BankImage& bank = banks[round % 2];
        {
            const std::lock_guard turn(nameCalls);
            rig.dispatch(effSetChunk, 0, VstIntPtr(sizeof bank), &bank);
        }
        void* data = nullptr;
        const auto size = rig.dispatch(effGetChunk, 1, 0, &data);
        ProgramRecord program;
        std::memcpy(&program, data, sizeof program);
        rig.dispatch(effSetProgram, 0, VstIntPtr((round * 11) % kNumPrograms));
        {
            const std::lock_guard turn(nameCalls);
            rig.dispatch(effSetChunk, 1, size, &program);
        }
        // Loads come now and then, not back to back: the other threads get the lock too.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    };

    const auto rounds = runTogether(std::chrono::seconds(3), audio, userInterface, loader);

    for (const long count : rounds) EXPECT_GT(count, 100) << rounds[0] << " " << rounds[1] << " " << rounds[2];
    EXPECT_TRUE(finite);
    for (VstInt32 index = 0; index < kNumParameters; ++index) {
        const float value = rig.effect->getParameter(rig.effect, index);
        EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << index << ": " << value;
    }
}

}  // namespace
