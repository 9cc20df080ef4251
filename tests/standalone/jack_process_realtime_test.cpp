// The program's real JACK process callback, on JACK's own process thread,
// allocates nothing, frees nothing, takes no lock and makes no system call
// while it reads the ports, turns the MIDI buffer into the effect's events
// and runs the engine. The session runs in this process, on a private
// server, with our player feeding it control and program changes; each
// cycle's callback runs inside the probe's window.
#include <gtest/gtest.h>

#include <cstring>

#include "standalone/jack_session.h"
#include "tests/realtime/audio_thread_probe.h"
#include "tests/support/jack_server.h"
#include "tests/support/jack_test_client.h"

namespace {

using namespace std::chrono_literals;

constexpr int kVolume = 8;
constexpr std::int32_t kVolumeController = 7;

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
    const std::span<const std::uint8_t> image = effect.bankImage();
    std::vector<std::uint8_t> bank(image.begin(), image.end());
    std::memcpy(bank.data() + kVolume * 36 + 8, &kVolumeController, sizeof kVolumeController);
    ASSERT_TRUE(effect.loadBankImage(bank));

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

    EXPECT_EQ(probed.report.allocations, 0) << probed.report;
    EXPECT_EQ(probed.report.frees, 0) << probed.report;
    EXPECT_EQ(probed.report.lockCalls, 0) << probed.report;
    if (probed.report.syscallsWatched) {
        EXPECT_EQ(probed.report.syscalls, 0) << probed.report;
    }
    // The run took the path it was meant to: MIDI reached the effect.
    EXPECT_EQ(effect.program(), 6);
}

}  // namespace
