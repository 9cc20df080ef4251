// The program's sound and state through MIDI, with our own test client
// playing into it and recording it: the recording equals the host tool's
// render of the same input and events, bit for bit, and what MIDI changed
// survives a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/lib/wav_file.h"
#include "standalone/state_file.h"
#include "bank_fields.h"
#include "standalone_run.h"
#include "tests/support/jack_test_client.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr int kVolume = 8;
constexpr std::uint8_t kVolumeController = 7;

struct Script {
    std::vector<float> left;
    std::vector<float> right;
    std::vector<ScriptedMessage> messages;
};

// A tone on the left, noise on the right: both inputs matter to the engine.
Script toneAndNoise(int frames, std::vector<ScriptedMessage> messages)
{
    Script script{std::vector<float>(std::size_t(frames)), std::vector<float>(std::size_t(frames)), std::move(messages)};
    std::uint32_t seed = 12345;
    for (int i = 0; i < frames; ++i) {
        script.left[std::size_t(i)] = 0.4f * float(std::sin(2.0 * 3.141592653589793 * 220.0 * i / kRate));
        seed = seed * 1664525u + 1013904223u;
        script.right[std::size_t(i)] = float(int(seed >> 9) - (1 << 22)) / float(1 << 24);
    }
    return script;
}

ScriptedMessage controlChange(std::int64_t frame, std::uint8_t controller, std::uint8_t value)
{
    return {frame, {0xB0, controller, value}};
}

ScriptedMessage programChange(std::int64_t frame, std::uint8_t program) { return {frame, {0xC0, program}}; }

// The program wired between the player and the recorder by its own options,
// so its engine starts only once every connection is there.
std::vector<std::string> wiredTo(const JackTestClient& client)
{
    return {"--no-gui",
            "--input", client.playerAudio(0), "--input", client.playerAudio(1),
            "--midi", client.playerMidi(),
            "--output", client.recorderAudio(0), "--output", client.recorderAudio(1)};
}

// Plays the script through a started program and records its answer.
::testing::AssertionResult playThrough(StandaloneRun& run, JackTestClient& client, const std::vector<std::string>& extra = {})
{
    if (!client.ok()) return ::testing::AssertionFailure() << "the test client did not open";
    std::vector<std::string> arguments = wiredTo(client);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    run.start(arguments);
    if (!run.waitUntilRunning()) return ::testing::AssertionFailure() << "not running: " << run.errors();
    if (!client.startFreewheeling()) return ::testing::AssertionFailure() << "the server did not freewheel";
    if (!client.finish(30s))
        return ::testing::AssertionFailure() << "the recording did not complete: " << client.recorded(0).size()
                                             << " frames after a preroll of " << client.preroll() << "; " << run.errors();
    if (run.terminate() != 0) return ::testing::AssertionFailure() << "no clean end: " << run.errors();
    return ::testing::AssertionSuccess();
}

std::optional<ProgramState> savedState(const StandaloneRun& run)
{
    const std::string bytes = fileText(run.statePath());
    return decodeState({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

TEST(StandaloneMidi, RecordingEqualsTheHostToolsRenderBitForBit)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    // Both the program and the tool's instance find the learned controller in
    // the settings store, so that the control changes move Volume.
    std::filesystem::create_directories(run.configFolder() + "/Orbanel");
    writeText(run.configFolder() + "/Orbanel/Vexmora.reg",
              "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orbanel\\Vexmora]\n\"MidiCC-Volume\"=dword:00000008\n");
    // Events on block edges, inside blocks and on the same frame.
    Script script = toneAndNoise(72000, {controlChange(9000, kVolumeController, 100), programChange(24000, 3),
                                         controlChange(24000, kVolumeController, 64),
                                         controlChange(40001, kVolumeController, 30), programChange(60031, 1),
                                         controlChange(71999, kVolumeController, 127)});
    JackTestClient client(script.left, script.right, script.messages);
    ASSERT_TRUE(playThrough(run, client));
    const std::int64_t preroll = client.preroll();
    ASSERT_EQ(client.recorded(0).size(), std::size_t(preroll) + script.left.size());

    // The same input behind the same silence, the events as a list.
    vsthost::WavWriter writer;
    std::string error;
    const std::string input = run.files().file("input.wav");
    ASSERT_TRUE(writer.open(input, kRate, 2, vsthost::SampleFormat::float32, error)) << error;
    const std::vector<float> silence(std::size_t(preroll), 0.0f);
    const float* silent[] = {silence.data(), silence.data()};
    const float* sound[] = {script.left.data(), script.right.data()};
    ASSERT_TRUE(writer.write(silent, preroll, error) && writer.write(sound, std::int64_t(script.left.size()), error));
    ASSERT_TRUE(writer.close(error)) << error;
    std::string events;
    for (const ScriptedMessage& message : script.messages)
        events += std::to_string(message.frame + preroll) +
                  (message.bytes[0] == 0xB0 ? " cc 1 " + std::to_string(message.bytes[1]) + " " + std::to_string(message.bytes[2])
                                            : " pc 1 " + std::to_string(message.bytes[1])) +
                  "\n";
    writeText(run.files().file("events.txt"), events);

    const std::string rendered = run.files().file("rendered.wav");
    ChildProcess render({HOST_TOOL, "render", PLUGIN_MODULE, "-i", input, "--midi", run.files().file("events.txt"),
                         "--block", "256", "-o", rendered},
                        run.files().file("render.out"), run.files().file("render.err"),
                        {"XDG_CONFIG_HOME=" + run.configFolder(), "VEXMORA_NO_DIALOGS=1"});
    ASSERT_EQ(render.wait(60s), 0) << fileText(run.files().file("render.err"));
    EXPECT_NE(fileText(run.files().file("render.out")).find("midi_events_delivered: 6"), std::string::npos);
    vsthost::AudioData output;
    ASSERT_TRUE(vsthost::readAudioFile(rendered, output, error)) << error;
    ASSERT_EQ(output.channels.size(), 2u);
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& recorded = client.recorded(c);
        ASSERT_EQ(output.channels[std::size_t(c)].size(), recorded.size());
        const auto mismatch = std::mismatch(recorded.begin(), recorded.end(), output.channels[std::size_t(c)].begin(),
                                            [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; });
        EXPECT_EQ(mismatch.first, recorded.end())
            << "channel " << c << " differs first at frame " << (mismatch.first - recorded.begin()) << " (preroll "
            << preroll << ")";
    }
    // Not a copy of silence: the effect sounded, and Volume's changes were heard.
    EXPECT_GT(*std::max_element(client.recorded(0).begin(), client.recorded(0).end()), 0.01f);
}

TEST(StandaloneMidi, FollowsTheServersNewBlockSize)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    const Script script = toneAndNoise(3 * kRate, {programChange(2 * kRate, 2)});
    JackTestClient client(script.left, script.right, script.messages);
    ASSERT_TRUE(client.ok());
    run.start(wiredTo(client));
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    ASSERT_TRUE(client.waitForFrames(kRate / 2));
    ASSERT_TRUE(run.setBufferSize(1024));
    ASSERT_TRUE(client.finish(20s));
    // The engine went on through the change, and MIDI still reaches it.
    const std::vector<float>& left = client.recorded(0);
    const auto quietAt = std::find_if(left.begin() + kRate, left.end(), [](float x) { return x == 0.0f; });
    EXPECT_EQ(quietAt, left.end()) << "silent from frame " << (quietAt - left.begin());
    EXPECT_EQ(run.terminate(), 0);
    EXPECT_EQ(run.errors(), "");
    const std::optional<ProgramState> state = savedState(run);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->program, 2);
}

TEST(StandaloneMidi, WhatMidiChangedSurvivesARestart)
{
    // A first run leaves the factory state; Volume then learns controller 7.
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--no-gui"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    ASSERT_EQ(run.terminate(), 0);
    std::optional<ProgramState> state = savedState(run);
    ASSERT_TRUE(state);
    setLearnedController(state->bank, kVolume, kVolumeController);
    const std::vector<std::uint8_t> bytes = encodeState(state->bank, state->program);
    writeText(run.statePath(), std::string(bytes.begin(), bytes.end()));

    const Script script = toneAndNoise(4096, {programChange(100, 5), controlChange(300, kVolumeController, 0)});
    {
        JackTestClient client(script.left, script.right, script.messages);
        ASSERT_TRUE(playThrough(run, client));
    }
    const std::optional<ProgramState> changed = savedState(run);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->program, 5);
    EXPECT_EQ(learnedController(changed->bank, kVolume), kVolumeController);
    EXPECT_EQ(programValue(changed->bank, 5, kVolume), 0.0f);
    EXPECT_NE(programValue(state->bank, 5, kVolume), 0.0f);

    // A restart loads it: the state it saves again is the same.
    const std::string saved = fileText(run.statePath());
    run.start({"--no-gui"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    ASSERT_EQ(run.terminate(), 0);
    EXPECT_EQ(fileText(run.statePath()), saved);
}

}  // namespace
