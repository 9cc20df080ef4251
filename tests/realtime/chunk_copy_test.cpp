// Chunks taken on the user-interface thread while the audio thread delivers
// MIDI: one control change drives five parameters at once and completes a
// pending learn, so a copy that mixes the image before and after one event
// shows as values that differ among the parameters on that controller.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "plugin/effect_plugin.h"
#include "audio_thread_probe.h"
#include "effect_rig.h"
#include "host_threads.h"
#include "tests/support/event_list.h"

namespace {

constexpr VstInt32 kBlock = 128;
constexpr int kController = 7;
constexpr VstInt32 kDriven[] = {kTuning, kMix, kTimbre, kFeedback, kVolume};

// True when every parameter on the controller holds the same value.
bool oneState(const ParameterRecord (&parameters)[kNumParameters], const ProgramRecord& program)
{
    std::set<float> values;
    for (VstInt32 i = 0; i < kNumParameters; ++i)
        if (parameters[i].midiCc == kController) values.insert(program.values[i]);
    return values.size() == 1;
}

TEST(ChunkCopies, EachCopyHoldsOneStateOfTheImage)
{
    EffectRig rig;
    rig.assignControllers({{kTuning, kController},
                           {kMix, kController},
                           {kTimbre, kController},
                           {kFeedback, kController},
                           {kVolume, kController}});
    EventList list;
    for (VstInt32 frame = 0; frame < kBlock; frame += 8) list.controlChange(frame, 1, kController, frame % 128);
    StereoBuffers buffers(kBlock);
    // Blocks come a host's period apart (a little under 3 ms of audio at
    // 44.1 kHz is 128 frames; 100 us is far busier than any host): back to
    // back, with a change every eight frames, a copy would rarely find a gap.
    auto audio = [&](long) {
        runBlock(rig, list.events(), buffers, kBlock, true);
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    };
    audio(0);  // from here on the parameters on the controller agree

    long bankCopies = 0, tornBanks = 0, tornPresets = 0;
    ParameterRecord fixedHead[kNumParameters] = {};
    for (const VstInt32 index : kDriven) fixedHead[index].midiCc = kController;
    auto userInterface = [&](long round) {
        // Dry joins the controller by a learn the audio thread completes, and leaves it again.
        rig.effect->setParameter(rig.effect, kLearnIndex, round % 2 == 0 ? float(kDry) : 1000.0f + float(kDry));
        void* data = nullptr;
        rig.dispatch(effGetChunk, 0, 0, &data);
        const auto* bank = static_cast<const BankImage*>(data);
        ++bankCopies;
        if (!oneState(bank->parameters, bank->programs[0])) ++tornBanks;
        rig.dispatch(effGetChunk, 1, 0, &data);
        if (!oneState(fixedHead, *static_cast<const ProgramRecord*>(data))) ++tornPresets;
    };
    const auto rounds = runTogether(std::chrono::seconds(2), audio, userInterface);

    EXPECT_GT(rounds[0], 1000);
    EXPECT_GT(bankCopies, 1000);
    EXPECT_EQ(tornBanks, 0) << "of " << bankCopies;
    EXPECT_EQ(tornPresets, 0) << "of " << bankCopies;
}

TEST(ChunkCopies, TakingOneAllocatesNothing)
{
    EffectRig rig;
    const ProbeReport report = runOnAudioThread([&] {
        void* data = nullptr;
        for (VstInt32 isPreset = 0; isPreset < 2; ++isPreset) rig.dispatch(effGetChunk, isPreset, 0, &data);
    });
    EXPECT_EQ(report.allocations, 0) << report;
}

}  // namespace
