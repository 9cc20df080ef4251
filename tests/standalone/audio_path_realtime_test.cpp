// The program's audio path allocates nothing, frees nothing, takes no lock
// and makes no system call: the process cycle fed message by message on a
// fresh thread, and the real JACK process callback on JACK's own process
// thread, each under the probe, the status line's level meters included.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "standalone/audio_cycle.h"
#include "standalone/jack_session.h"
#include "tests/realtime/audio_thread_probe.h"
#include "tests/standalone/bank_fields.h"
#include "tests/support/jack_server.h"
#include "tests/support/jack_test_client.h"

namespace {

using namespace std::chrono_literals;

constexpr int kVolume = 8;
constexpr std::int32_t kVolumeController = 7;

// Volume listens to controller 7, as after a learn.
bool learnVolumeController(StandaloneEffect& effect)
{
    const std::span<const std::uint8_t> image = effect.bankImage();
    std::vector<std::uint8_t> bank(image.begin(), image.end());
    setLearnedController(bank, kVolume, kVolumeController);
    return effect.loadBankImage(bank);
}

void expectNothingAsked(const ProbeReport& report)
{
    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    if (report.syscallsWatched) {
        EXPECT_EQ(report.syscalls, 0) << report;
    }
}

// The cycle as the JACK callback feeds it, on a fresh thread.
constexpr std::uint32_t kFrames = 256;
constexpr int kCycles = 12;

struct Message {
    std::uint32_t frame;
    std::vector<std::uint8_t> bytes;
};

TEST(AudioCycleRealtime, AllocatesLocksAndCallsNothing)
{
    StandaloneEffect effect;
    ASSERT_TRUE(effect.usable());
    ASSERT_TRUE(learnVolumeController(effect));
    effect.setSampleRate(48000.0f);
    effect.setBlockSize(kFrames);
    effect.start();
    AudioCycle cycle(effect);
    cycle.requestStart();

    // Control and program changes, system messages, sysex, a frame beyond
    // the cycle and more messages than a block takes.
    std::vector<Message> messages{{0, {0xB0, 7, 127}}, {10, {0xF8}},           {20, {0xF0, 0x7E, 0xF7}},
                                  {30, {0xC0, 9}},     {kFrames + 5, {0xB0, 7, 0}}, {40, {0x90, 60, 100}}};
    for (int i = 0; i < 2 * StandaloneEffect::kMaxEventsPerBlock; ++i) messages.push_back({200, {0xB0, 7, 64}});
    std::vector<float> inputs[2] = {std::vector<float>(kFrames, 0.25f), std::vector<float>(kFrames, -0.25f)};
    std::vector<float> outputs[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    const float* in[2] = {inputs[0].data(), inputs[1].data()};
    float* out[2] = {outputs[0].data(), outputs[1].data()};

    const ProbeReport report = runOnAudioThread([&] {
        for (int c = 0; c < kCycles; ++c) {
            cycle.beginCycle();
            for (const Message& message : messages)
                cycle.addMidi(message.frame, message.bytes.data(), message.bytes.size(), kFrames);
            cycle.run(in, out, kFrames);
        }
    });
    expectNothingAsked(report);
    // The first cycle, which saw the start, stayed silent; the rest ran the engine.
    EXPECT_EQ(cycle.engineCycles(), std::uint64_t(kCycles - 1));
    // The status line's levels were held inside the probe's window.
    EXPECT_FLOAT_EQ(cycle.takeInputLevel(), 0.25f);
    EXPECT_GT(cycle.takeOutputLevel(), 0.0f);
    EXPECT_EQ(cycle.takeInputLevel(), 0.0f);
    EXPECT_EQ(effect.program(), 9);
    bool sounding = false;
    for (float sample : outputs[0]) {
        ASSERT_TRUE(std::isfinite(sample));
        sounding = sounding || sample != 0.0f;
    }
    EXPECT_TRUE(sounding);
}

// The session runs in this process, on a private server, with our player
// feeding it control and program changes; each cycle's callback runs inside
// the probe's window.
struct ProbedSession {
    JackSession* session = nullptr;
    ProbeReport report;
    bool trapped = false;
};

int probedCycle(jack_nframes_t frames, void* self)
{
    ProbedSession& probed = *static_cast<ProbedSession*>(self);
    if (!probed.trapped) {
        probed.report.syscallsWatched = watchSyscallsOfThisThread();
        probed.trapped = true;
    }
    openProbeWindow(probed.report);
    const int result = JackSession::onProcess(frames, probed.session);
    closeProbeWindow();
    return result;
}

TEST(JackProcessRealtime, TheRealCallbackAllocatesLocksAndCallsNothing)
{
    PrivateJackServer server;
    ASSERT_TRUE(server.start()) << server.error();
    StandaloneEffect effect;
    ASSERT_TRUE(effect.usable());
    ASSERT_TRUE(learnVolumeController(effect));

    std::vector<ScriptedMessage> messages;
    for (std::int64_t frame = 0; frame < 48000; frame += 997)
        messages.push_back({frame, {0xB0, 7, std::uint8_t(frame % 128)}});
    messages.push_back({30000, {0xC0, 6}});
    messages.push_back({31000, {0xF8}});
    const std::vector<float> tone(48000, 0.1f);
    JackTestClient client(tone, tone, messages);
    ASSERT_TRUE(client.ok());

    WakePipe wake;
    std::string error;
    std::unique_ptr<JackSession> session = JackSession::open(effect, wake, error);
    ASSERT_TRUE(session) << error;
    ASSERT_TRUE(session->prepare(error)) << error;
    ProbedSession probed;
    probed.session = session.get();
    ASSERT_EQ(jack_set_process_callback(session->handle(), probedCycle, &probed), 0);
    ASSERT_TRUE(session->activate(error)) << error;
    ConnectionRequests requests;
    requests.inputs = {client.playerAudio(0), client.playerAudio(1)};
    requests.outputs = {client.recorderAudio(0), client.recorderAudio(1)};
    requests.midi = {client.playerMidi()};
    EXPECT_TRUE(session->connect(requests).empty());
    session->startEngine();
    ASSERT_TRUE(client.startFreewheeling());
    ASSERT_TRUE(client.finish(30s));
    session->deactivate();

    expectNothingAsked(probed.report);
    // The run took the path it was meant to: MIDI reached the effect, and
    // the status line's input level the player's tone.
    EXPECT_EQ(effect.program(), 6);
    const StatusSnapshot status = session->status();
    EXPECT_FLOAT_EQ(status.inputPeak, 0.1f);
    EXPECT_EQ(status.rate, 48000u);
}

}  // namespace
