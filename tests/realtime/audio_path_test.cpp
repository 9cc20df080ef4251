// The audio path as hosts drive it allocates nothing, frees nothing, takes no
// lock and makes no system call. Each case prepares an effect and its event
// lists on the test thread, runs its blocks on a fresh audio thread under the
// probe, and then checks that the run really took the path it was meant to
// (a run that never reached the engine would prove nothing).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "editor/effect_editor.h"
#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "audio_thread_probe.h"
#include "effect_rig.h"
#include "tests/support/event_list.h"
#include "tests/support/effect_test_peer.h"
#include "tests/support/editor_test_peer.h"

namespace {

constexpr VstInt32 kBlock = 256;
constexpr VstInt32 kLongestBlock = 4096;
constexpr int kBlocksPerList = 8;

// Maps 0..127 onto about 0..1; 64 gives roughly 0.504. The check that uses it compares floats
// exactly, so the factor must match the effect's own to the last bit.
float midiValue(int value) { return float(value) * 0.007874016f; }

// Everything one case needs, built on the test thread. Lists are added in prepare, because growing
// the vector inside the window would count as an allocation.
struct Session {
    EffectRig rig;
    StereoBuffers buffers{kLongestBlock};
    std::vector<EventList> lists;
    int displayUpdatesBefore = 0;
    // Stands in for an assertion, which could allocate on the audio thread; the test reads it
    // after the thread has ended.
    bool outputsFinite = true;

    EventList& list(std::size_t index) { return lists[index]; }
    float value(VstInt32 index) const { return rig.effect->getParameter(rig.effect, index); }

    // Blocks alternate between the replacing and the adding entry point.
    void blocks(VstEvents* events, int count, VstInt32 frames = kBlock)
    {
        for (int i = 0; i < count; ++i) {
            const bool replacing = i % 2 == 0;
            // The adding entry point sums into what the buffers hold, so without this the block
            // before would be mixed into the result.
            if (!replacing) buffers.clearOutputs();
            runBlock(rig, events, buffers, frames, replacing);
            // Once false it stays false, so one bad block is not hidden by good ones after it.
            outputsFinite = outputsFinite && buffers.outputsFinite();
        }
    }
};

// Plain function pointers, so the lambdas below can capture nothing and pass all their state
// through the Session. prepare and check run on the test thread, before and after the audio
// thread's life.
struct AudioPathCase {
    const char* name;
    void (*prepare)(Session&);
    void (*onAudioThread)(Session&);  // inside the window: no test assertions
    void (*check)(Session&);
};

const AudioPathCase kCases[] = {
    {"ControlChangesMoveAssignedParameters",
     [](Session& run) {
         // Mix and Volume share controller 7, so one event has to move both. Controller 50, sent
         // below, is assigned to nothing.
         run.rig.assignControllers({{kMix, 7}, {kVolume, 7}, {kTuning, 21}, {kRate, 22}, {kGating, 23}});
         run.lists.emplace_back()
             .controlChange(0, 1, 7, 64)
             .controlChange(1, 16, 21, 127)
             .controlChange(10, 5, 22, 0)
             .controlChange(30, 1, 50, 99)
             .controlChange(100, 9, 23, 0)
             .controlChange(200, 1, 7, 127);
     },
     [](Session& run) { run.blocks(run.list(0).events(), kBlocksPerList); },
     [](Session& run) {
         // The 127 at frame 200 comes after the 64 at frame 0 and wins. The events use different
         // channels, and each one still reaches its parameter.
         EXPECT_EQ(run.value(kMix), 1.0f);
         EXPECT_EQ(run.value(kVolume), 1.0f);
         EXPECT_EQ(run.value(kTuning), 1.0f);
         EXPECT_EQ(run.value(kRate), 0.0f);
         EXPECT_EQ(run.value(kGating), 0.0f);
     }},

    {"ProgramChangesInsideBlocks",
     [](Session& run) {
         run.rig.assignControllers({{kTimbre, 12}});
         // The last change sits at frame 256, one past the final sample of a 256-frame block, and
         // still has to take effect.
         run.lists.emplace_back()
             .programChange(0, 1, 5)
             .programChange(50, 3, 2)
             .controlChange(60, 1, 12, 127)
             .programChange(kBlock, 16, 9);
     },
     [](Session& run) { run.blocks(run.list(0).events(), kBlocksPerList); },
     [](Session& run) {
         EXPECT_EQ(run.rig.dispatch(effGetProgram), 9);
         // Program 2 is selected at frame 50 and the controller arrives at frame 60, so the value
         // is stored in program 2, not in 5 before it or 9 after it.
         EXPECT_EQ(run.rig.plugin().core().bankImage().programs[2].values[kTimbre], 1.0f);
         // Each of the eight blocks replays the list with its three program changes, which makes
         // at least 24 updates.
         EXPECT_GE(run.rig.displayUpdates() - run.displayUpdatesBefore, 3 * kBlocksPerList);
     }},

    {"OtherEventsAreSteppedOver",
     [](Session& run) {
         run.rig.assignControllers({{kStereo, 1}});
         // Timbre-like messages, system exclusive and a clock byte surround two real changes. The
         // 0 at frame 0 is followed by 127 at frame 5, behind the second sysex, so a final 1.0
         // shows that the walk got past all that lies between.
         run.lists.emplace_back()
             .sysex(0)
             .midi(0, 0x90, 60, 100)
             .controlChange(0, 1, 1, 0)
             .midi(3, 0xE0, 0, 64)
             .midi(3, 0xD0, 80, 0)
             .sysex(4)
             .midi(5, 0xA0, 60, 10)
             .controlChange(5, 2, 1, 127)
             .midi(6, 0xF8, 0, 0)
             .midi(7, 0x80, 60, 0);
     },
     [](Session& run) { run.blocks(run.list(0).events(), kBlocksPerList); },
     [](Session& run) { EXPECT_EQ(run.value(kStereo), 1.0f); }},

    {"EventsOutOfOrderThenInOrder",
     [](Session& run) {
         run.rig.assignControllers({{kMix, 7}});
         // Frames run backwards, below zero and far beyond the block. What this list leaves in Mix
         // is not checked; the orderly list after it must still land, ending at 33/127 or about
         // 0.26.
         run.lists.emplace_back()
             .controlChange(200, 1, 7, 127)
             .controlChange(10, 1, 7, 0)
             .controlChange(-5, 1, 7, 64)
             .programChange(0, 1, 3)
             .controlChange(kBlock + 1, 1, 7, 1)
             .controlChange(100000, 1, 7, 2)
             .controlChange(-100000, 1, 7, 3);
         run.lists.emplace_back().controlChange(20, 1, 7, 33);
     },
     [](Session& run) {
         run.blocks(run.list(0).events(), kBlocksPerList);
         run.blocks(run.list(1).events(), 1);
     },
     [](Session& run) { EXPECT_EQ(run.value(kMix), midiValue(33)); }},

    {"LearnAndForgetFromAutomation",
     [](Session& run) {
         run.rig.assignControllers({{kRandom, 40}});
         // The first list carries the controller that the learn request will pick up, the second
         // the one that will have been forgotten by then.
         run.lists.emplace_back().controlChange(5, 3, 30, 127);
         run.lists.emplace_back().controlChange(0, 1, 40, 0);
     },
     [](Session& run) {
         // Hosts record and replay the editor's learn requests like any
         // other automation, on the audio thread.
         run.rig.effect->setParameter(run.rig.effect, kLearnIndex, float(kTimbre));
         // Timbre is waiting, so the first controller to arrive, 30, is assigned to it and its 127
         // also sets the value.
         run.blocks(run.list(0).events(), 1);
         run.rig.effect->setParameter(run.rig.effect, kLearnIndex, 1000.0f + float(kRandom));
         run.blocks(run.list(1).events(), 1);
     },
     [](Session& run) {
         EXPECT_EQ(run.rig.plugin().core().pendingLearnTarget(), -1);
         EXPECT_EQ(run.rig.plugin().core().bankImage().parameters[kTimbre].midiCc, 30);
         EXPECT_EQ(run.value(kTimbre), 1.0f);
         EXPECT_EQ(run.rig.plugin().core().bankImage().parameters[kRandom].midiCc, 0);
         // Controller 40 sent 0 after it was forgotten, so a Random of 0 would mean the old
         // assignment still worked.
         EXPECT_NE(run.value(kRandom), 0.0f);
     }},

    {"AutomationOfEveryIndex", [](Session&) {},
     [](Session& run) {
         constexpr float kInfinity = std::numeric_limits<float>::infinity();
         constexpr float kNotANumber = std::numeric_limits<float>::quiet_NaN();
         // 0.5 has to stay last: check expects each parameter to hold it, which also shows that no
         // NaN or infinity before it got stuck.
         const float values[] = {0.0f, 0.25f, 1.0f, 1.5f, -0.2f, kNotANumber, kInfinity, -kInfinity, 0.5f};
         // Every parameter, the unused 12 and every control index a host
         // records from the editor, except the command menu's, which has a
         // case of its own.
         const VstInt32 indices[] = {
             0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, kAutoGlideIndex, kAboutIndex, kPresetsIndex, kVolumeMenuIndex};
         AEffect* effect = run.rig.effect;
         for (float value : values) {
             for (VstInt32 index : indices) {
                 effect->setParameter(effect, index, value);
                 (void)effect->getParameter(effect, index);
             }
             // Two blocks, so both entry points render with the value just set, and a NaN that
             // reached the engine would show in outputsFinite.
             run.blocks(nullptr, 2, 64);
         }
     },
     [](Session& run) {
         for (VstInt32 i = 0; i < kNumParameters; ++i) EXPECT_EQ(run.value(i), 0.5f) << i;
         EXPECT_EQ(EffectTestPeer::autoGlide(run.rig.plugin().core()), 0.5f);
     }},

    {"MenuCommandsReplayedOnTheAudioThreadWaitForTheEditor", [](Session&) {},
     [](Session& run) {
         // The command menu's automation replayed off the user-interface
         // thread, before this thread ran any block and between blocks: its
         // questions are left for the editor's next idle.
         AEffect* effect = run.rig.effect;
         effect->setParameter(effect, kCommandIndex, 3.0f);
         run.blocks(nullptr, 1);
         // Only one command can wait, so each replaces the one before and 4 is left.
         for (float command : {1.0f, 2.0f, 3.0f, 0.0f, 4.0f}) effect->setParameter(effect, kCommandIndex, command);
         run.blocks(nullptr, 1);
     },
     [](Session& run) {
         EXPECT_TRUE(fakeSystem().messages.empty()) << "no question was asked";
         EditorInbox& inbox = EditorTestPeer(*run.rig.plugin().effectEditor()).inbox();
         EXPECT_EQ(inbox.takeCommand(), std::optional<float>(4.0f)) << "the last one waits";
         // The about request is kept apart from the waiting command, so the commands that follow
         // do not overwrite it.
         EXPECT_EQ(inbox.takeNews(kAboutRequested), std::uint32_t(kAboutRequested));
     }},

    {"SampleRateChangesMetAtBlockStart", [](Session&) {},
     [](Session& run) {
         for (float rate : {48000.0f, 96000.0f, 22050.0f, 44100.0f}) {
             run.rig.dispatch(effSetSampleRate, 0, 0, nullptr, rate);
             run.blocks(nullptr, 2);
         }
     },
     [](Session& run) { EXPECT_EQ(run.rig.displayUpdates() - run.displayUpdatesBefore, 4); }},

    {"EventListsReplacedAndDropped",
     [](Session& run) {
         run.rig.assignControllers({{kMix, 7}});
         run.lists.emplace_back().controlChange(0, 1, 7, 127);
         run.lists.emplace_back().controlChange(0, 1, 7, 0);
         run.lists.emplace_back();
     },
     [](Session& run) {
         VstEvents* loud = run.list(0).events();
         VstEvents* quiet = run.list(1).events();
         VstEvents* none = run.list(2).events();
         // Handed over without a block, so the next list replaces it before any of its events is
         // played.
         run.rig.dispatch(effProcessEvents, 0, 0, loud);
         run.blocks(quiet, 1);  // replaces the list before
         run.rig.dispatch(effProcessEvents, 0, 0, loud);
         run.blocks(none, 1);     // drops it
         // Even frame 0 is not reached in an empty block, and the final 0 also requires that this
         // list is not carried into the one-sample block after it.
         run.blocks(loud, 1, 0);  // no sample, so nothing comes due
         run.blocks(nullptr, 1, 1);
         run.blocks(nullptr, 2, kLongestBlock);
     },
     [](Session& run) { EXPECT_EQ(run.value(kMix), 0.0f); }},
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be printed
// as raw bytes.
void PrintTo(const AudioPathCase& audioCase, std::ostream* out) { *out << audioCase.name; }

class AudioPath : public testing::TestWithParam<AudioPathCase> {};

TEST_P(AudioPath, AllocatesLocksAndCallsNothing)
{
    const AudioPathCase& audioCase = GetParam();
    auto run = std::make_unique<Session>();
    audioCase.prepare(*run);
    // Taken after prepare, so updates caused by the setup are not counted as the run's.
    run->displayUpdatesBefore = run->rig.displayUpdates();

    const ProbeReport report = runOnAudioThread([&] { audioCase.onAudioThread(*run); });

    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    // If the kernel refused the trap, a count of zero says nothing, so it is not tested.
    if (report.syscallsWatched) {
        EXPECT_EQ(report.syscalls, 0) << report;
    }
    audioCase.check(*run);
    EXPECT_TRUE(run->outputsFinite);
    EXPECT_FALSE(run->buffers.outputsSilent()) << "the engine never wrote the output";
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AudioPath, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<AudioPathCase>& info) { return info.param.name; });

}  // namespace
