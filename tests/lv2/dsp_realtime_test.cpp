// The LV2 plug-in's run allocates nothing, frees nothing, takes no lock and
// makes no system call: control ports moving every block, MIDI controllers,
// program changes and other events in the sequence, and the notification it
// writes back; menu commands arriving, refused or handed to the worker, the
// worker's responses taken between runs, a full worker queue and a lost job.
// The runs go through the host library's host, whose side of each run (the
// controls moved, the events sent, the responses delivered) is inside the
// probe's window too; only the events' lists are made before it.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "interface/control_indices.h"
#include "lv2/bundle_layout.h"
#include "lv2/ui_messages.h"
#include "forged_messages.h"
#include "tests/realtime/audio_thread_probe.h"
#include "tests/realtime/probe_expectations.h"
#include "tests/support/lv2_driver.h"

using namespace lv2bundle;

namespace {

constexpr std::uint32_t kBlock = 512;
constexpr int kBlocks = 16;

TEST(Lv2RunOnTheAudioThread, AllocatesNothingLocksNothingAndCallsNoSystem)
{
    lv2driver::Lv2Driver host(LV2_BUNDLE, 44100.0, kBlock);
    ASSERT_TRUE(host.usable());
    // Mix follows controller 7: the bank of a saved state with it learned.
    lv2driver::StateValues state;
    ASSERT_TRUE(host.save(state));
    std::vector<std::uint8_t>& bank = state.at(kStateBankKey).bytes;
    const std::int32_t controller = 7;
    std::memcpy(&bank[kMix * 36 + 8], &controller, sizeof controller);
    ASSERT_TRUE(host.restore(state));

    std::vector<float> input(kBlock);
    for (std::uint32_t i = 0; i < kBlock; ++i) input[i] = 0.5f * std::sin(0.05f * float(i));
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    const std::uint32_t otherType = host.urids().map("urn:example:not-midi");
    host.setEvents({host.midi(3, {0xB0, 7, 100}), {10, otherType, {1, 2, 3, 4, 5, 6, 7, 8}},
                    host.midi(64, {0x90, 60, 100}), host.midi(200, {0xC0, 4, 0}), host.midi(201, {0xB0, 7, 10}),
                    host.midi(300, {0xF8})});
    const auto blocks = [&] {
        for (int block = 0; block < kBlocks; ++block) {
            // The controls' ranges are 0..1: the ports take these values as they are.
            host.host().setParameter(kTuning, float(block) / kBlocks);
            host.host().setParameter(kGating, float(block % 2));
            host.runPrepared(input.data(), input.data(), left.data(), right.data(), kBlock);
        }
    };
    // Once outside the window, so that every path has been bound and touched.
    blocks();

    expectNothingOfTheSystem(runOnAudioThread(blocks));

    // The runs did what they were for: the program change and the learned
    // controller landed, and the sound is a number.
    lv2driver::StateValues after;
    ASSERT_TRUE(host.save(after));
    std::int32_t program = -1;
    std::memcpy(&program, after.at(kStateProgramKey).bytes.data(), sizeof program);
    EXPECT_EQ(program, 4);
    float mix = 0.0f;
    std::memcpy(&mix, &after.at(kStateBankKey).bytes[432 + 4 * 72 + 24 + 4 * kMix], sizeof mix);
    EXPECT_EQ(mix, 10 * 0.007874016f);
    bool finite = true;
    for (float sample : left) finite = finite && std::isfinite(sample);
    EXPECT_TRUE(finite);
}

TEST(Lv2RunOnTheAudioThread, TakesMenuCommandsAndTheWorkersResponsesWithoutTheSystem)
{
    lv2driver::Lv2Driver host(LV2_BUNDLE, 44100.0, kBlock, true);
    ASSERT_TRUE(host.usable());
    const auto command = [&](float value) {
        return host.object(kCommandMessage, [&](LV2_Atom_Forge& forge) {
            lv2_atom_forge_key(&forge, host.urids().map(kValueKey));
            lv2_atom_forge_float(&forge, value);
            lv2_atom_forge_key(&forge, host.urids().map(kUserBankKey));
            lv2_atom_forge_bool(&forge, false);
        });
    };
    // LoadFactory goes to the worker, Default is refused while it is there
    // (so nothing is written), MidiForget is done in the run itself; every
    // block brings them again, and the refusals' messages pile up.
    const std::vector<lv2driver::TimedEvent> commands = {command(3.0f), command(1.0f), command(2.0f),
                                                       host.midi(5, {0xC0, 9, 0})};
    std::vector<float> input(kBlock, 0.25f);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    const auto blocks = [&] {
        for (int block = 0; block < kBlocks; ++block)
            host.runPrepared(input.data(), input.data(), left.data(), right.data(), kBlock);
    };
    // The responses between runs, as a host hands them back, then runs that
    // send the reloaded programs' names and the messages.
    const auto responding = [&] {
        host.host().deliverResponses();
        blocks();
    };
    // Once outside the windows, so that every path has been bound and touched.
    host.setEvents(commands);
    blocks();
    host.host().runWorker();
    host.setEvents({});
    responding();

    host.setEvents(commands);
    const ProbeReport sent = runOnAudioThread(blocks);
    expectNothingOfTheSystem(sent);
    host.host().runWorker();
    host.setEvents({});
    const ProbeReport responded = runOnAudioThread(responding);
    expectNothingOfTheSystem(responded);

    // A worker queue with no room refuses the job (the run tells the editor
    // so); a job the host lost leaves the commands after it refused as
    // unfinished, with no response to deliver: both within the run's rules.
    host.fillWorkQueue();
    host.setEvents(commands);
    const ProbeReport refused = runOnAudioThread(blocks);
    expectNothingOfTheSystem(refused);
    host.loseWork();
    blocks();
    host.loseWork();
    const ProbeReport lost = runOnAudioThread(responding);
    expectNothingOfTheSystem(lost);

    lv2driver::StateValues after;
    ASSERT_TRUE(host.save(after));
    std::int32_t program = -1;
    std::memcpy(&program, after.at(kStateProgramKey).bytes.data(), sizeof program);
    EXPECT_EQ(program, 9) << "the program change beside the commands landed";
}

// Every kind of message the editor may send, forged with hostile values,
// wrong types and sizes that lie, many times over: the run handles each
// within the real-time rules (a Control for index 15 asks no question here),
// and none changes the program, the sound's finiteness or anything it must not.
TEST(Lv2RunOnTheAudioThread, ForgedMessagesOfEveryKindAreCheckedWithoutTheSystem)
{
    lv2driver::Lv2Driver host(LV2_BUNDLE, 44100.0, kBlock, true);
    ASSERT_TRUE(host.usable());
    const LV2_URID_Map& map = *host.urids().mapFeature();
    const MessageUrids messages(map);
    std::vector<lv2driver::TimedEvent> events;
    for (const std::vector<std::uint8_t>& body : forged::toTheDsp(messages))
        events.push_back({0, messages.atomObject, body});
    std::vector<float> input(kBlock, 0.25f);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    host.setEvents(events);
    const auto blocks = [&] {
        for (int block = 0; block < kBlocks; ++block)
            host.runPrepared(input.data(), input.data(), left.data(), right.data(), kBlock);
    };
    blocks();
    const ProbeReport report = runOnAudioThread(blocks);
    expectNothingOfTheSystem(report);
    EXPECT_GE(events.size() * kBlocks * 2, 580u);

    lv2driver::StateValues after;
    ASSERT_TRUE(host.save(after));
    std::int32_t program = -1;
    std::memcpy(&program, after.at(kStateProgramKey).bytes.data(), sizeof program);
    EXPECT_EQ(program, 0) << "no forged program change landed";
    bool finite = true;
    for (float sample : left) finite = finite && std::isfinite(sample);
    EXPECT_TRUE(finite);
}

// A rate that is no rate is refused at instantiation, so that no output
// turns into NaN for good.
TEST(Lv2Instantiate, RefusesSampleRatesThatAreNotFiniteAndAboveZero)
{
    for (const double rate : {0.0, -1.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 1e-50}) {
        lv2driver::Lv2Driver host(LV2_BUNDLE, rate, kBlock);
        EXPECT_FALSE(host.usable()) << rate;
    }
    lv2driver::Lv2Driver host(LV2_BUNDLE, 8000.0, kBlock);
    EXPECT_TRUE(host.usable());
}

}  // namespace
