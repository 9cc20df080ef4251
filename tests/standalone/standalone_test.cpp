// The vexmora program under a private dummy server: its ports, the
// connections it makes, its state between runs and the ways it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <jack/jack.h>

#include "standalone/state_file.h"
#include "tests/standalone/bank_fields.h"
#include "tests/standalone/standalone_run.h"

namespace {

using namespace std::chrono_literals;


// Reads the file that start() names with --state. A run that keeps its state in the default place
// writes elsewhere, so its files have to be read by their own paths.
std::optional<ProgramState> savedState(const StandaloneRun& run)
{
    const std::string bytes = fileText(run.statePath());
    return decodeState({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// Runs the program to its first whole start and ends it with SIGTERM.
void runOnce(StandaloneRun& run, const std::vector<std::string>& arguments)
{
    // A failed ASSERT leaves only this helper: the calling test records the failure and goes on
    // with its next line.
    run.start(arguments);
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    ASSERT_EQ(run.terminate(), 0) << run.errors();
}

// The run is made without a private server, so it has no observer either and the test looks only
// at the exit code, the time taken and the error text.
TEST(Standalone, WithoutAServerSaysWhyAndEndsWithThreeAtOnce)
{
    StandaloneRun run(false);
    const auto started = std::chrono::steady_clock::now();
    // The process id in the server's name keeps test processes running side by side from sharing
    // it.
    run.start({"--no-gui"}, {"JACK_DEFAULT_SERVER=vexmora-jack-test-nobody-" + std::to_string(::getpid())});
    EXPECT_EQ(run.waitForExit(5s), 3);
    // The wait above allows five seconds but the limit is two, so a late end is told apart from a
    // wrong one: after three seconds the exit code could still match and only this check would
    // fail.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    const std::string errors = run.errors();
    EXPECT_NE(errors.find("Vexmora: cannot connect to a JACK server: "), std::string::npos) << errors;
    EXPECT_NE(errors.find("no JACK server could be reached"), std::string::npos) << errors;
    // The advice has to name the server that was asked for, so the match runs up to the process
    // id.
    EXPECT_NE(errors.find("jackd -n vexmora-jack-test-nobody-"), std::string::npos) << errors;
    // libjack's own complaints would only repeat it less clearly.
    EXPECT_EQ(errors.find("Cannot connect to server socket"), std::string::npos) << errors;
}

// Looks at the ports from outside, through the observer, while the program runs, and reads the
// state file once SIGTERM has ended it.
TEST(Standalone, HasItsPortsUnconnectedAndSavesOnSigterm)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--no-gui"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    EXPECT_NE(run.output().find("running as JACK client \"Vexmora\" at 48000 Hz, 256 frames a cycle."),
              std::string::npos);
    struct Expected {
        const char* name;
        const char* type;
        unsigned long direction;
    };
    const Expected ports[] = {
        {"Vexmora:in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput},
        {"Vexmora:in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput},
        {"Vexmora:out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput},
        {"Vexmora:out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput},
        {"Vexmora:midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput},
    };
    for (const Expected& expected : ports) {
        jack_port_t* port = run.port(expected.name);
        // This has to stop the test, because the JACK calls below would be handed a null port.
        ASSERT_TRUE(port) << expected.name;
        EXPECT_STREQ(jack_port_type(port), expected.type) << expected.name;
        // Port flags are a bit mask, so the direction is tested as one bit and other flags may be
        // set beside it.
        EXPECT_TRUE(jack_port_flags(port) & expected.direction) << expected.name;
        EXPECT_TRUE(run.connectionsOf(expected.name).empty()) << expected.name;
    }
    EXPECT_EQ(run.terminate(), 0) << run.errors();
    const std::optional<ProgramState> state = savedState(run);
    ASSERT_TRUE(state);
    // Without --program and without an earlier state file the program saves number 0.
    EXPECT_EQ(state->program, 0);
}

TEST(Standalone, ConnectsWhatTheCommandLineAsks)
{
    // The pairs are a complete list: one of our ports that a case leaves out must have no
    // connection.
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::pair<std::string, std::string>> connected;  // our port, the other one
    };
    // With two --input options the first goes to the left and the second to the right. The last
    // case names capture_2 before capture_1, so a program that sorted the ports or ignored their
    // order would fail.
    const Case cases[] = {
        {{"--connect"},
         {{"in_left", "system:capture_1"},
          {"in_right", "system:capture_2"},
          {"out_left", "system:playback_1"},
          {"out_right", "system:playback_2"}}},
        // One port serves both channels of its side.
        {{"--input", "system:capture_2", "--output", "system:playback_1"},
         {{"in_left", "system:capture_2"},
          {"in_right", "system:capture_2"},
          {"out_left", "system:playback_1"},
          {"out_right", "system:playback_1"}}},
        {{"--input", "system:capture_2", "--input", "system:capture_1", "--midi", "vexmora-observer:midi_out"},
         {{"in_left", "system:capture_2"}, {"in_right", "system:capture_1"}, {"midi_in", "vexmora-observer:midi_out"}}},
    };
    for (const Case& test : cases) {
        StandaloneRun run;
        ASSERT_TRUE(run.ok()) << run.jackServer().error();
        // The last case connects to this port by name, so it has to exist before the program
        // starts.
        run.observerMidiPort();
        std::vector<std::string> arguments{"--no-gui"};
        arguments.insert(arguments.end(), test.arguments.begin(), test.arguments.end());
        run.start(arguments);
        ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
        int expectedCount = 0;
        // Goes through the program's five ports, not just those in the case, so that an unwanted
        // connection fails too. In the last case out_left is expected to give an empty list.
        for (const char* own : {"in_left", "in_right", "out_left", "out_right", "midi_in"}) {
            std::vector<std::string> expected;
            for (const auto& [ours, other] : test.connected)
                if (ours == own) expected.push_back(other);
            expectedCount += static_cast<int>(expected.size());
            // arguments[0] is --no-gui, so arguments[1] is the case's first own option and tells
            // the cases apart in the message.
            EXPECT_EQ(run.connectionsOf(std::string("Vexmora:") + own), expected) << own << " with " << arguments[1];
        }
        // Guards the table itself: if none of its names matched a port of ours, the comparisons
        // above would be of empty lists. The first case counts four, the last three.
        EXPECT_GT(expectedCount, 0);
        EXPECT_EQ(run.errors(), "");
        EXPECT_EQ(run.terminate(), 0);
    }
}

// The second program is a bare ChildProcess, since another StandaloneRun would bring a server of
// its own and the two names would not clash.
TEST(Standalone, ASecondOneGetsTheNameJackGivesIt)
{
    StandaloneRun first;
    ASSERT_TRUE(first.ok()) << first.jackServer().error();
    first.start({"--no-gui"});
    ASSERT_TRUE(first.waitUntilRunning()) << first.errors();
    // The second one shares the server, with a state file of its own.
    TempFolder other;
    ChildProcess second({VEXMORA_PROGRAM, "--no-gui", "--connect", "--state", other.file("state")},
                        other.file("out"), other.file("err"), {"XDG_CONFIG_HOME=" + other.path()});
    const auto deadline = std::chrono::steady_clock::now() + StandaloneRun::kPatience;
    // Ends on the first output, at the deadline or when the child has exited; wait(10ms) doubles
    // as the pause between looks. The assertion below then tells which it was.
    while (fileText(other.file("out")).empty() && std::chrono::steady_clock::now() < deadline && !second.wait(10ms)) {
    }
    const std::string line = fileText(other.file("out"));
    ASSERT_NE(line.find("running as JACK client \"Vexmora-"), std::string::npos) << line << fileText(other.file("err"));
    // Takes the text between the first two quotation marks. With the marks at 23 and 34 it copies
    // 34 - 23 - 1 = 10 characters from 24 on, such as Vexmora-01.
    const std::string name = line.substr(line.find('"') + 1, line.find('"', line.find('"') + 1) - line.find('"') - 1);
    // The first run's observer can ask about the second program's ports because both are on one
    // server.
    EXPECT_EQ(first.connectionsOf(name + ":in_left"), std::vector<std::string>{"system:capture_1"});
    second.signal(SIGTERM);
    EXPECT_EQ(second.wait(StandaloneRun::kPatience), 0);
    EXPECT_EQ(first.terminate(), 0);
}

// Two instances on one server keep their state and connections in files of
// their own, named by their JACK client names; a restart makes the kept
// connections again where the ports are there and passes over the others.
TEST(Standalone, EachClientNameKeepsItsOwnStateAndConnections)
{
    StandaloneRun first;
    ASSERT_TRUE(first.ok()) << first.jackServer().error();
    // Has to come before start(), which would otherwise add --state and bypass the file names this
    // test is about.
    first.keepStateInDefaultPlace();
    first.start({"--no-gui", "--program", "3", "--input", "system:capture_1"});
    ASSERT_TRUE(first.waitUntilRunning()) << first.errors();
    TempFolder other;
    // Both programs get the same configuration folder, so nothing but the names of their files
    // keeps them apart.
    ChildProcess second({VEXMORA_PROGRAM, "--no-gui", "--program", "5", "--output", "system:playback_2"},
                        other.file("out"), other.file("err"), {"XDG_CONFIG_HOME=" + first.configFolder()});
    const auto deadline = std::chrono::steady_clock::now() + StandaloneRun::kPatience;
    while (fileText(other.file("out")).empty() && std::chrono::steady_clock::now() < deadline && !second.wait(10ms)) {
    }
    // The exact name matters here, unlike in the test before, because the second program's file
    // names below contain it.
    ASSERT_NE(fileText(other.file("out")).find("\"Vexmora-01\""), std::string::npos) << fileText(other.file("err"));
    second.signal(SIGTERM);
    EXPECT_EQ(second.wait(StandaloneRun::kPatience), 0) << fileText(other.file("err"));
    EXPECT_EQ(first.terminate(), 0) << first.errors();

    const std::string folder = first.configFolder() + "/Orbanel/Vexmora/";
    struct Kept {
        std::string name;
        int program;
        std::string connections;
    };
    // The differing program numbers, 3 and 5, would show a state written to the wrong file. A
    // single --input or --output yields two lines, since one port serves both channels.
    const Kept kept[] = {{"standalone", 3, "in_left\tsystem:capture_1\nin_right\tsystem:capture_1\n"},
                         {"standalone-Vexmora-01", 5, "out_left\tsystem:playback_2\nout_right\tsystem:playback_2\n"}};
    for (const Kept& each : kept) {
        const std::string bytes = fileText(folder + each.name + ".state");
        const std::optional<ProgramState> state =
            decodeState({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
        ASSERT_TRUE(state) << each.name;
        EXPECT_EQ(state->program, each.program) << each.name;
        EXPECT_EQ(fileText(folder + each.name + ".connections"), each.connections) << each.name;
    }

    // A port that has gone since is passed over without a word.
    writeText(folder + "standalone.connections", "in_left\tsystem:capture_1\nout_left\tgone:away\n");
    // No connection options this time, so whatever gets connected comes from the file just
    // written.
    first.start({"--no-gui"});
    ASSERT_TRUE(first.waitUntilRunning()) << first.errors();
    EXPECT_EQ(first.connectionsOf("Vexmora:in_left"), std::vector<std::string>{"system:capture_1"});
    EXPECT_TRUE(first.connectionsOf("Vexmora:in_right").empty());
    EXPECT_TRUE(first.connectionsOf("Vexmora:out_left").empty());
    EXPECT_EQ(first.errors(), "");
    EXPECT_EQ(first.terminate(), 0);
    // The file is written anew at the end from what was connected: two lines went in, and the one
    // for gone:away is not carried over.
    EXPECT_EQ(fileText(folder + "standalone.connections"), "in_left\tsystem:capture_1\n");
}

// A connection that cannot be made costs a message but not the run: the program still reports that
// it runs, and SIGTERM still ends it with 0.
TEST(Standalone, SaysWhichConnectionFailedAndRunsOn)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--no-gui", "--input", "nowhere:at_all"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    EXPECT_NE(run.errors().find("Vexmora: cannot connect nowhere:at_all to Vexmora:in_left: no such port."),
              std::string::npos)
        << run.errors();
    EXPECT_EQ(run.terminate(), 0);
}

TEST(Standalone, StartsOnTheProgramAskedForOrRefusesTheLine)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    // This first run is there to get the factory bank, from which the test takes a real program
    // name instead of spelling one out.
    runOnce(run, {"--no-gui"});
    const std::optional<ProgramState> factory = savedState(run);
    ASSERT_TRUE(factory);
    std::string upperName = programName(factory->bank, 5);
    std::transform(upperName.begin(), upperName.end(), upperName.begin(), ::toupper);

    struct Case {
        std::string program;
        int exitCode;
        int savedProgram;
    };
    // The name of program 5 in capitals with two blanks behind it must still select 5. The -1 of
    // the refused lines is not compared with anything, as those cases leave the loop early.
    const Case cases[] = {{"3", 0, 3}, {upperName + "  ", 0, 5}, {"128", 2, -1}, {"no such program", 2, -1}};
    for (const Case& test : cases) {
        // Without this, the state saved by the case before could pass for this one's, or be loaded
        // by it.
        std::filesystem::remove(run.statePath());
        run.start({"--no-gui", "--program", test.program});
        // A refused line ends the program by itself, so the test waits for the exit and not for
        // the running line.
        if (test.exitCode != 0) {
            EXPECT_EQ(run.waitForExit(), test.exitCode) << test.program;
            EXPECT_NE(run.errors().find("--program"), std::string::npos) << run.errors();
            continue;
        }
        ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
        EXPECT_EQ(run.terminate(), 0);
        const std::optional<ProgramState> state = savedState(run);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->program, test.savedProgram) << test.program;
    }
}

// Each round puts one damaged file in the state's place, runs the program once, and checks the
// message, the files set aside so far and the fresh state saved at the end.
TEST(Standalone, DamagedStateIsSetAsideBesideOlderOnesAndTheFactoryBankLoads)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    runOnce(run, {"--no-gui"});
    const std::string whole = fileText(run.statePath());
    const std::optional<ProgramState> factory = savedState(run);
    ASSERT_TRUE(factory);

    // Cut short, grown, of another kind, and one flipped bit in the bank;
    // each is kept under a name of its own, none replacing an older one.
    std::string flipped = whole;
    // The exclusive or with 0x10 changes a single bit and leaves the length as it was, so a check
    // of the size alone would miss it. The file of A's has the full size for the same reason.
    flipped[1000] = static_cast<char>(flipped[1000] ^ 0x10);
    const std::string damaged[] = {whole.substr(0, 5000), whole + "x", std::string(kProgramStateSize, 'A'), flipped};
    // Matched to the damaged contents by index, so the order of both lists and the order of the
    // rounds have to agree.
    const std::string asides[] = {".damaged", ".damaged-2", ".damaged-3", ".damaged-4"};
    for (std::size_t i = 0; i < std::size(damaged); ++i) {
        writeText(run.statePath(), damaged[i]);
        // runOnce expects exit code 0: damage that could be set aside does not count as a failure.
        runOnce(run, {"--no-gui"});
        EXPECT_NE(run.errors().find("Vexmora: the state file " + run.statePath() + " is damaged; it is kept as " +
                                    run.statePath() + asides[i] + " and the factory bank is loaded."),
                  std::string::npos)
            << run.errors();
        // Goes back over the earlier rounds too. In the third, with i at 2, it compares .damaged,
        // .damaged-2 and .damaged-3 with the first three contents.
        for (std::size_t older = 0; older <= i; ++older)
            EXPECT_EQ(fileText(run.statePath() + asides[older]), damaged[older]) << asides[older];
        const std::optional<ProgramState> state = savedState(run);
        ASSERT_TRUE(state);
        // The bank is compared with the one saved by the undamaged first run, so nothing of the
        // damaged file may have been taken over.
        EXPECT_EQ(state->bank, factory->bank);
        EXPECT_EQ(state->program, 0);
    }
}

// A state file that is there but cannot be read is said to be so, not
// called damaged, and it stays where and as it is, unreplaced at the end.
TEST(Standalone, AStateFileItCannotReadIsReportedAndLeftAlone)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    // Program 4 makes this file differ from what a factory start would save, so an overwritten
    // file would show in the comparison with good.
    runOnce(run, {"--no-gui", "--program", "4"});
    const std::string good = fileText(run.statePath());
    struct Case {
        std::string name;
        std::string path;
        std::string why;
    };
    const std::string folder = run.files().file("a-folder.state");
    std::filesystem::create_directory(folder);
    // The path goes on below a regular file, so opening it fails with the system's "Not a
    // directory".
    const std::string underAFile = run.statePath() + "/standalone.state";
    std::vector<Case> cases{{"a folder", folder, "it is not a regular file"},
                            {"a file as a folder", underAFile, "Not a directory"}};
    // The superuser reads every file, whatever its permissions say.
    if (::geteuid() != 0) cases.push_back({"no permission", run.statePath(), "Permission denied"});
    for (const Case& test : cases) {
        // Permissions are taken away just for the case that needs it, right before the start,
        // since the file was readable until then and good was read from it.
        if (test.path == run.statePath()) std::filesystem::permissions(run.statePath(), std::filesystem::perms::none);
        // start() sees the --state given here and does not add its own.
        run.start({"--no-gui", "--state", test.path});
        ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
        // What it could not save is a failure, said so in the exit code.
        EXPECT_EQ(run.terminate(), 1) << test.name;
        const std::string errors = run.errors();
        EXPECT_NE(errors.find("Vexmora: the state file " + test.path + " cannot be read (" + test.why +
                              "); the factory bank is loaded and the file is left as it is."),
                  std::string::npos)
            << test.name << ": " << errors;
        EXPECT_NE(errors.find("the state is not saved, so that " + test.path + " stays as it is"), std::string::npos)
            << test.name << ": " << errors;
        EXPECT_EQ(errors.find("damaged"), std::string::npos) << test.name << ": " << errors;
        // The test itself has to read the file on the next line, so the permissions come back
        // first. This also lets the run's later steps start from a readable file.
        std::filesystem::permissions(run.statePath(), std::filesystem::perms::owner_read |
                                                          std::filesystem::perms::owner_write);
        EXPECT_EQ(fileText(run.statePath()), good) << test.name;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << test.name;
    }
}

// Every ending a program can catch saves the state: a closed terminal or a
// dropped connection (SIGHUP) as much as Ctrl-C, SIGTERM or SIGQUIT.
TEST(Standalone, EveryCatchableEndingSignalSavesTheState)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    const int signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    // Starts at 1 because 0 is what a plain start saves. Each signal gets a number of its own,
    // SIGINT 1 up to SIGQUIT 4, so a state left by another round cannot match.
    int program = 1;
    for (const int number : signals) {
        // If a signal ended the program without a save, there would be no file to decode, and the
        // round would fail there.
        std::filesystem::remove(run.statePath());
        run.start({"--no-gui", "--program", std::to_string(program)});
        ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
        // Sent through the child directly, since terminate() knows only SIGTERM.
        run.program()->signal(number);
        EXPECT_EQ(run.waitForExit(), 0) << strsignal(number) << ": " << run.errors();
        const std::optional<ProgramState> state = savedState(run);
        ASSERT_TRUE(state) << strsignal(number);
        EXPECT_EQ(state->program, program) << strsignal(number);
        ++program;
    }
}

TEST(Standalone, ServerShutdownEndsWithOneAfterSaving)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--no-gui", "--program", "7"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    // The server goes while the program is still connected. The run's destructor then finds it
    // stopped and does not try to close the observer.
    run.jackServer().stop();
    // The exit code is 1 although the state was saved: it tells an end forced by the server from
    // one asked for by a signal, which gives 0.
    EXPECT_EQ(run.waitForExit(), 1);
    EXPECT_NE(run.errors().find("Vexmora: the JACK server shut down"), std::string::npos) << run.errors();
    EXPECT_NE(run.errors().find("the state is saved and the program ends."), std::string::npos) << run.errors();
    const std::optional<ProgramState> state = savedState(run);
    ASSERT_TRUE(state);
    // Number 7 was given on the command line and differs from the default 0, so it can be in the
    // file only if this run saved it.
    EXPECT_EQ(state->program, 7);
}

}  // namespace
