// The program in a session of our own fake session manager (NSM over OSC):
// it announces, opens the session under the client id, saves its state and
// connections into the session's folder while it plays, says when it is
// dirty and clean, ends on SIGTERM without saving, and a reopened session
// comes back as it was saved; its window is shown and hidden on request.
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "standalone/state_file.h"
#include "standalone_run.h"
#include "x_display.h"
#include "tests/support/fake_nsm_server.h"
#include "tests/support/jack_test_client.h"
#include "tests/support/x_windows.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr const char* kClientId = "nVXMA";

std::optional<ProgramState> stateIn(const std::string& folder)
{
    const std::string bytes = fileText(folder + "/standalone.state");
    return decodeState({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Starts the program under nsm and goes through the announce and the open
// of folder; false with the reason when a step did not come.
::testing::AssertionResult openSession(StandaloneRun& run, FakeNsmServer& nsm, const std::string& folder,
                                       const std::vector<std::string>& arguments)
{
    run.start(arguments, {"NSM_URL=" + nsm.url()});
    const std::optional<FakeNsmServer::Message> announce = nsm.waitFor("/nsm/server/announce");
    if (!announce) return ::testing::AssertionFailure() << "no announce: " << run.errors();
    if (announce->strings.size() != 3 || announce->strings[0] != "Vexmora" ||
        announce->strings[1] != ":dirty:optional-gui:" || announce->numbers.size() != 3 ||
        announce->numbers[0] != 1 || announce->numbers[2] != run.program()->pid())
        return ::testing::AssertionFailure() << "not the announce expected";
    nsm.acceptAnnounce();
    nsm.open(folder, "Vexmora", kClientId);
    const std::optional<FakeNsmServer::Message> opened = nsm.waitFor("/reply /nsm/client/open");
    if (!opened) return ::testing::AssertionFailure() << "no reply to the open: " << run.errors();
    if (!run.waitUntilRunning()) return ::testing::AssertionFailure() << "not running: " << run.errors();
    if (run.output().find(std::string("running as JACK client \"") + kClientId + "\"") == std::string::npos)
        return ::testing::AssertionFailure() << "not under the client id: " << run.output();
    return ::testing::AssertionSuccess();
}

TEST(StandaloneNsm, SavesIntoTheSessionWhilePlayingAndReopensAsSaved)
{
    FakeNsmServer nsm;
    ASSERT_TRUE(nsm.ok());
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    const std::string folder = run.files().file("session/Vexmora." + std::string(kClientId));
    // Four seconds in real time: program 6 after half a second, 9 after three.
    const std::vector<float> tone(std::size_t(4 * kRate), 0.1f);
    JackTestClient client(tone, tone, {{kRate / 2, {0xC0, 6}}, {3 * kRate, {0xC0, 9}}});
    ASSERT_TRUE(client.ok());
    ASSERT_TRUE(openSession(run, nsm, folder,
                            {"--no-gui", "--input", client.playerAudio(0), "--input", client.playerAudio(1), "--midi",
                             client.playerMidi(), "--output", client.recorderAudio(0), "--output",
                             client.recorderAudio(1)}));
    EXPECT_TRUE(nsm.waitFor("/nsm/client/gui_is_hidden"));
    EXPECT_TRUE(nsm.waitFor("/nsm/client/is_clean"));

    // The program change makes the state dirty; a save while the sound plays
    // writes it into the session's folder and makes it clean.
    ASSERT_TRUE(nsm.waitFor("/nsm/client/is_dirty")) << run.errors();
    const std::int64_t before = client.recordedFrames();
    ASSERT_LT(before, 3 * kRate) << "the machine was too slow for the save to fall between the two changes";
    nsm.save();
    ASSERT_TRUE(nsm.waitFor("/reply /nsm/client/save")) << run.errors();
    EXPECT_TRUE(nsm.waitFor("/nsm/client/is_clean"));
    const std::optional<ProgramState> saved = stateIn(folder);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->program, 6);
    const std::string connections = fileText(folder + "/standalone.connections");
    EXPECT_NE(connections.find("in_left\t" + client.playerAudio(0) + "\n"), std::string::npos) << connections;
    EXPECT_NE(connections.find("midi_in\t" + client.playerMidi() + "\n"), std::string::npos) << connections;
    EXPECT_NE(connections.find("out_right\t" + client.recorderAudio(1) + "\n"), std::string::npos) << connections;
    // The sound went on through the save, to the end of the script.
    ASSERT_TRUE(client.finish(20s)) << run.errors();
    EXPECT_GT(client.recordedFrames(), before);

    // Dirty again; SIGTERM, as the session manager ends a client, quits at
    // once and leaves the session as its last save wrote it.
    EXPECT_TRUE(nsm.waitFor("/nsm/client/is_dirty"));
    EXPECT_EQ(run.terminate(), 0) << run.errors();
    ASSERT_TRUE(stateIn(folder));
    EXPECT_EQ(stateIn(folder)->program, 6);
    EXPECT_EQ(fileText(folder + "/standalone.connections"), connections);

    // The session reopened: its state, and its connections where the ports are there.
    ASSERT_TRUE(openSession(run, nsm, folder, {"--no-gui"}));
    const std::string own = std::string(kClientId) + ":";
    EXPECT_EQ(run.connectionsOf(own + "in_left"), std::vector<std::string>{client.playerAudio(0)});
    EXPECT_EQ(run.connectionsOf(own + "midi_in"), std::vector<std::string>{client.playerMidi()});
    EXPECT_EQ(run.connectionsOf(own + "out_right"), std::vector<std::string>{client.recorderAudio(1)});
    EXPECT_TRUE(nsm.waitFor("/nsm/client/is_clean"));
    nsm.save();
    ASSERT_TRUE(nsm.waitFor("/reply /nsm/client/save")) << run.errors();
    EXPECT_EQ(stateIn(folder)->program, 6);
    EXPECT_EQ(fileText(folder + "/standalone.connections"), connections);
    EXPECT_EQ(nsm.count("/nsm/client/is_dirty"), 0);
    EXPECT_EQ(run.terminate(), 0) << run.errors();
    // The user's own state file was never touched.
    EXPECT_FALSE(std::filesystem::exists(run.statePath()));
}

TEST(StandaloneNsm, TheWindowIsShownAndHiddenOnRequest)
{
    XDisplay display;
    if (!display.get()) GTEST_SKIP() << "no display";
    FakeNsmServer nsm;
    ASSERT_TRUE(nsm.ok());
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    const std::string folder = run.files().file("session/Vexmora.gui");
    ASSERT_TRUE(openSession(run, nsm, folder, {}));
    EXPECT_TRUE(nsm.waitFor("/nsm/client/gui_is_shown"));
    EXPECT_NE(findWindowTitleStarting(display.get(), "Vexmora", 10000), 0u);

    nsm.hideGui();
    EXPECT_TRUE(nsm.waitFor("/nsm/client/gui_is_hidden"));
    XSync(display.get(), False);
    EXPECT_EQ(findWindowTitleStarting(display.get(), "Vexmora", 0), 0u);

    nsm.showGui();
    EXPECT_TRUE(nsm.waitFor("/nsm/client/gui_is_shown"));
    const Window window = findWindowTitleStarting(display.get(), "Vexmora", 10000);
    ASSERT_NE(window, 0u);
    // In a session, closing the window hides it; the program runs on.
    requestClose(display.get(), window);
    XFlush(display.get());
    EXPECT_TRUE(nsm.waitFor("/nsm/client/gui_is_hidden"));
    EXPECT_FALSE(run.waitForExit(500ms));
    EXPECT_EQ(run.terminate(), 0) << run.errors();
}

TEST(StandaloneNsm, WithoutASessionManagerAnsweringItSaysSoAndEnds)
{
    FakeNsmServer nsm;  // announces reach it, but it never opens a session
    ASSERT_TRUE(nsm.ok());
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--no-gui"}, {"NSM_URL=" + nsm.url()});
    EXPECT_TRUE(nsm.waitFor("/nsm/server/announce"));
    EXPECT_EQ(run.waitForExit(15s), 1);
    EXPECT_NE(run.errors().find("NSM_URL is set, but no session manager opened a session within 10 seconds."),
              std::string::npos)
        << run.errors();
    run.start({"--no-gui"}, {"NSM_URL=not an address"});
    EXPECT_EQ(run.waitForExit(), 1);
    EXPECT_NE(run.errors().find("NSM_URL \"not an address\" is not an OSC address"), std::string::npos) << run.errors();
}

}  // namespace
