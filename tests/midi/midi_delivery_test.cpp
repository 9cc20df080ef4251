// MIDI events delivered at their sample positions: timing, controller
// mapping, learn, program changes, and lists that are out of order or carry
// data no valid message has.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "tests/support/effect_test_peer.h"
#include "tests/support/midi_events.h"
#include "tests/support/news_recorder.h"

namespace {

constexpr float kStep = 0.007874016f;  // one step of a 7-bit controller value

// The effect with a handle on the flag that shuts the host out.
class TestEffect : public Effect {
public:
    TestEffect() : Effect(quietHost()) {}
    void setBusy(bool busy) { EffectTestPeer::setBusy(*this, busy); }
};

// Gating off: the envelope follower then never reaches the output, so a
// reference rendered in other block sizes sounds the same bit for bit.
Settings ungated()
{
    Settings s = kDefaultSettings;
    s[kGating] = 0.0f;
    return s;
}

class MidiDelivery : public ::testing::Test {
protected:
    // Assigns controllers to parameters the way a loaded bank does.
    static void assign(Effect& effect, std::initializer_list<std::pair<std::int32_t, int>> assignments)
    {
        BankImage image = effect.bankImage();
        for (const auto& [parameter, controller] : assignments) image.parameters[parameter].midiCc = controller;
        effect.setChunk(&image, std::int32_t(sizeof image), false);
    }

    // Hands the list to the effect and processes one block of the given size.
    static Rendered play(EngineRig& rig, MidiEvents& list, std::int32_t frames)
    {
        rig.effect.processEvents(list.events());
        Rendered out;
        rig.renderBlock(testSignal, frames, out);
        return out;
    }

    // A reference rig that takes parameter changes between the pieces of a
    // block: each step renders its frames, then sets its values.
    struct Step {
        std::int32_t frames;
        std::vector<std::pair<std::int32_t, float>> thenSet;
    };
    static Rendered reference(std::initializer_list<std::pair<std::int32_t, float>> initially,
                              std::initializer_list<Step> steps)
    {
        EngineRig rig;
        rig.apply(ungated());
        for (const auto& [index, value] : initially) rig.effect.setParameter(index, value);
        Rendered out;
        for (const Step& step : steps) {
            rig.renderBlock(testSignal, step.frames, out);
            for (const auto& [index, value] : step.thenSet) rig.effect.setParameter(index, value);
        }
        return out;
    }
};

}  // namespace

TEST_F(MidiDelivery, EventsActAtTheirPositions)
{
    // deltaFrames 0 and 0 act before the first sample, 5 before the sample
    // with index 4 (positions count from 1).
    EngineRig rig;
    rig.apply(ungated());
    assign(rig.effect, {{kTimbre, 7}, {kMix, 8}});
    MidiEvents list;
    list.controlChange(0, 1, 7, 10).controlChange(0, 1, 8, 20).controlChange(5, 1, 7, 100);
    const Rendered out = play(rig, list, 16);
    EXPECT_TRUE(sameBits(out, reference({{kTimbre, 10 * kStep}, {kMix, 20 * kStep}},
                                        {{4, {{kTimbre, 100 * kStep}}}, {12, {}}})));
}

TEST_F(MidiDelivery, AnEventAtTheLastFrameActsAndOneBeyondItNever)
{
    EngineRig rig;
    rig.apply(ungated());
    assign(rig.effect, {{kTimbre, 7}, {kMix, 8}});
    MidiEvents list;
    list.controlChange(16, 1, 7, 127).controlChange(17, 1, 8, 0);
    Rendered out = play(rig, list, 16);
    rig.renderBlock(testSignal, 16, out);
    EXPECT_TRUE(sameBits(out, reference({}, {{15, {{kTimbre, 1.0f}}}, {1, {}}, {16, {}}})));
    EXPECT_EQ(rig.effect.getParameter(kMix), kDefaultSettings[kMix]) << "dropped with its list";
}

TEST_F(MidiDelivery, VolumeDryDelayAndStereoActFromTheNextBlock)
{
    // Read once per block, unlike the parameters read at every sample.
    for (const std::int32_t index : {kVolume, kDry, kDelay, kStereo}) {
        EngineRig rig;
        rig.apply(ungated());
        assign(rig.effect, {{index, 7}});
        MidiEvents list;
        list.controlChange(8, 1, 7, 127);
        Rendered out = play(rig, list, 16);
        rig.renderBlock(testSignal, 16, out);
        EXPECT_TRUE(sameBits(out, reference({}, {{16, {{index, 1.0f}}}, {16, {}}}))) << index;
    }
}

TEST_F(MidiDelivery, ControllerValuesOnAnyChannelDriveEveryAssignedParameterInIndexOrder)
{
    EngineRig rig;
    NewsRecorder news(rig.effect);
    assign(rig.effect, {{kMix, 7}, {kVolume, 7}});
    const struct {
        int channel, value;
        float expected;
    } cases[] = {{1, 64, 0.503937f}, {16, 64, 0.503937f}, {16, 127, 1.0f}, {5, 0, 0.0f}, {1, 0xFF, 1.0f}};
    for (const auto& c : cases) {
        news.take();
        MidiEvents list;
        list.controlChange(0, c.channel, 7, c.value);
        play(rig, list, 1);
        EXPECT_EQ(news.take(), "parameters 3 8") << c.value;
        for (const std::int32_t index : {kMix, kVolume}) {
            if (c.expected == 0.0f || c.expected == 1.0f)
                EXPECT_EQ(rig.effect.getParameter(index), c.expected) << "exactly, value " << c.value;
            else
                EXPECT_NEAR(rig.effect.getParameter(index), c.expected, 5e-7f) << c.value;
        }
    }
}

TEST_F(MidiDelivery, ProgramChangeSelectsAndAppliesTheProgram)
{
    EngineRig rig;
    NewsRecorder news(rig.effect);
    rig.effect.setProgram(5);
    rig.effect.setParameter(kTimbre, 0.77f);
    rig.effect.setProgram(2);
    rig.effect.setParameter(kTimbre, 0.11f);
    news.take();

    MidiEvents change;
    change.programChange(0, 1, 5);
    play(rig, change, 4);
    EXPECT_EQ(rig.effect.getProgram(), 5);
    EXPECT_EQ(rig.effect.getParameter(kTimbre), 0.77f);
    EXPECT_EQ(news.take(), "all parameters, program shown");

    // Data bytes with the top bit set read as negative numbers: no program.
    MidiEvents negative;
    negative.programChange(0, 1, 0x85).programChange(0, 1, 0xFF);
    play(rig, negative, 4);
    EXPECT_EQ(rig.effect.getProgram(), 5);

    MidiEvents last;
    last.programChange(0, 1, 127);
    play(rig, last, 4);
    EXPECT_EQ(rig.effect.getProgram(), 127);
}

TEST_F(MidiDelivery, OtherMessagesChangeNothing)
{
    EngineRig rig;
    NewsRecorder news(rig.effect);
    assign(rig.effect, {{kMix, 7}});
    rig.effect.setParameter(kLearnIndex, float(kTimbre));
    const BankImage before = rig.effect.bankImage();
    news.take();
    MidiEvents list;
    list.midi(0, 0x90, 7, 100)   // note on
        .midi(0, 0x80, 7, 100)   // note off
        .midi(0, 0xA0, 7, 100)   // polyphonic aftertouch
        .midi(0, 0xD0, 7, 100)   // channel aftertouch
        .midi(0, 0xE0, 7, 100)   // pitch bend
        .midi(0, 0xF8, 7, 100);  // clock
    play(rig, list, 4);
    EXPECT_EQ(std::memcmp(&before, &rig.effect.bankImage(), sizeof before), 0);
    EXPECT_EQ(news.take(), "");
    EXPECT_EQ(rig.effect.pendingLearnTarget(), kTimbre) << "only a control change completes a learn";
}

TEST_F(MidiDelivery, EventsBehindOtherKindsAndEmptyEntriesAreDelivered)
{
    EngineRig rig;
    assign(rig.effect, {{kMix, 7}, {kTimbre, 8}});
    MidiEvents list;
    list.notMidi().controlChange(0, 1, 7, 0).notMidi().controlChange(1, 1, 8, 127);
    play(rig, list, 4);
    EXPECT_EQ(rig.effect.getParameter(kMix), 0.0f);
    EXPECT_EQ(rig.effect.getParameter(kTimbre), 1.0f);
}

TEST_F(MidiDelivery, LearnIsCompletedByTheNextControlChange)
{
    EngineRig rig;
    NewsRecorder news(rig.effect);
    assign(rig.effect, {{kVolume, 21}});

    rig.effect.setParameter(kLearnIndex, float(kMix));
    news.take();
    MidiEvents list;
    list.controlChange(0, 5, 21, 127);
    play(rig, list, 1);
    EXPECT_EQ(rig.effect.bankImage().parameters[kMix].midiCc, 21);
    EXPECT_EQ(rig.effect.pendingLearnTarget(), -1);
    EXPECT_EQ(news.take(), "parameters 3 8, learn views");
    EXPECT_EQ(rig.effect.getParameter(kMix), 1.0f) << "the learning message moves it at once";
    EXPECT_EQ(rig.effect.bankImage().parameters[kVolume].midiCc, 21) << "the earlier assignment stays";
    EXPECT_EQ(rig.effect.getParameter(kVolume), 1.0f);

    // Controller 0 means none: learning it ends the learn without an assignment.
    rig.effect.setParameter(kLearnIndex, float(kTimbre));
    const float timbre = rig.effect.getParameter(kTimbre);
    MidiEvents zero;
    zero.controlChange(0, 1, 0, 127);
    play(rig, zero, 1);
    EXPECT_EQ(rig.effect.bankImage().parameters[kTimbre].midiCc, 0);
    EXPECT_EQ(rig.effect.pendingLearnTarget(), -1);
    EXPECT_EQ(rig.effect.getParameter(kTimbre), timbre);
}

TEST_F(MidiDelivery, OutOfRangeControllerDataStaysWithinTheRecords)
{
    // A controller byte with the top bit set is a negative number; learned,
    // it lands in the armed record, and the message moves that parameter in
    // the current program, and nothing else changes.
    EngineRig rig;
    rig.effect.setParameter(kLearnIndex, float(kGating));
    BankImage expected = rig.effect.bankImage();
    expected.parameters[kGating].midiCc = -1;
    expected.programs[rig.effect.getProgram()].values[kGating] = 0x40 * kStep;
    MidiEvents list;
    list.controlChange(0, 1, 0xFF, 0x40);
    play(rig, list, 1);
    EXPECT_EQ(std::memcmp(&expected, &rig.effect.bankImage(), sizeof expected), 0);
}

TEST_F(MidiDelivery, ProcessEventsKeepsTheLatestListOnly)
{
    TestEffect effect;
    assign(effect, {{kTimbre, 7}});
    float in[2][4] = {}, out[2][4] = {};
    float* inputs[2] = {in[0], in[1]};
    float* outputs[2] = {out[0], out[1]};

    MidiEvents pending;
    pending.controlChange(0, 1, 7, 127);
    MidiEvents none;
    effect.processEvents(pending.events());
    effect.processEvents(none.events());
    effect.processReplacing(inputs, outputs, 4);
    EXPECT_NE(effect.getParameter(kTimbre), 1.0f) << "an empty list drops the pending one";

    effect.setBusy(true);
    effect.processEvents(pending.events());
    effect.setBusy(false);
    effect.processReplacing(inputs, outputs, 4);
    EXPECT_NE(effect.getParameter(kTimbre), 1.0f) << "nothing was kept while busy";
}

// Lists out of time order, or with negative offsets: an entry already behind
// the position acts at once, and the walk goes on past it.
TEST_F(MidiDelivery, LateEntriesActAtOnceAndNeverStallTheWalk)
{
    EngineRig rig;
    rig.apply(ungated());
    assign(rig.effect, {{kTimbre, 7}, {kMix, 8}});
    MidiEvents list;
    list.controlChange(5, 1, 7, 10).controlChange(3, 1, 7, 20).controlChange(8, 1, 7, 30).controlChange(-4, 1, 8, 40).controlChange(9, 1, 8, 50);
    const Rendered out = play(rig, list, 16);
    EXPECT_TRUE(sameBits(out, reference({}, {{4, {{kTimbre, 20 * kStep}}},
                                             {3, {{kTimbre, 30 * kStep}, {kMix, 40 * kStep}}},
                                             {1, {{kMix, 50 * kStep}}},
                                             {8, {}}})));

    EngineRig early;
    early.apply(ungated());
    assign(early.effect, {{kTimbre, 7}, {kMix, 8}});
    MidiEvents negative;
    negative.controlChange(-3, 1, 7, 60).controlChange(2, 1, 8, 70);
    EXPECT_TRUE(sameBits(play(early, negative, 16),
                         reference({{kTimbre, 60 * kStep}}, {{1, {{kMix, 70 * kStep}}}, {15, {}}})));
}

// A host's list is valid only until the block it was sent for. A pause in
// between (suspend, then resume) lets the host free it, so the block after
// the pause must not read it: here the list stays alive, and any event it
// still delivers shows the read.
TEST_F(MidiDelivery, APauseDropsThePendingList)
{
    const struct {
        const char* name;
        std::vector<bool> resumes;  // false: suspend
    } pauses[] = {{"suspend and resume", {false, true}}, {"resume", {true}}, {"suspend", {false}}};
    for (const auto& pause : pauses) {
        TestEffect effect;
        assign(effect, {{kTimbre, 7}});
        const float timbre = effect.getParameter(kTimbre);
        float in[2][4] = {}, out[2][4] = {};
        float* inputs[2] = {in[0], in[1]};
        float* outputs[2] = {out[0], out[1]};

        MidiEvents list;
        list.controlChange(0, 1, 7, 127);
        effect.processEvents(list.events());
        for (const bool on : pause.resumes) on ? effect.resume() : effect.suspend();
        effect.processReplacing(inputs, outputs, 4);
        EXPECT_EQ(effect.getParameter(kTimbre), timbre) << pause.name;
    }
}
