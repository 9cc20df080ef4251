// The vexmora-host tool as a user runs it: exit codes for bad command lines
// and bad modules, and each command's output on the test plug-in.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/lib/wav_file.h"
#include "scratch_folder.h"
#include "tool_run.h"

using namespace vsthost;

namespace {

class ToolTest : public testing::Test {
protected:
    ToolRun run(const std::vector<std::string>& arguments) { return runTool(folder, arguments); }
    std::string errors() { return readText(folder.file("stderr.txt")); }

    void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

    ScratchFolder folder;
};

TEST_F(ToolTest, BadCommandLinesPrintUsageAndExitTwo)
{
    const std::string out = folder.file("out.wav");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", TEST_PLUGIN, "extra"},
        {"chunk", TEST_PLUGIN, "--save", out},
        {"chunk", TEST_PLUGIN, "--bank"},
        {"chunk", TEST_PLUGIN, "--bank", "--program", "1", "--save", out},
        {"chunk", TEST_PLUGIN, "--program", "-1", "--save", out},
        {"render", TEST_PLUGIN, "--silence", "1"},
        {"render", TEST_PLUGIN, "-o", out},
        {"render", TEST_PLUGIN, "-o", out, "--silence", "1", "-i", out},
        {"render", TEST_PLUGIN, "-o", out, "--silence", "soon"},
        {"render", TEST_PLUGIN, "-o", out, "--silence", "1", "--format", "mp3"},
        {"render", TEST_PLUGIN, "-o", out, "--silence", "1", "--param", "3"},
        {"render", TEST_PLUGIN, "-o", out, "--silence", "1", "--block", "0"},
        {"render", TEST_PLUGIN, "-o", out, "--silence", "1", "--midi", "a", "--smf", "b"},
        {"render", TEST_PLUGIN, "-o"},
        {"bench", TEST_PLUGIN, "--instances", "0"},
        {"bench", TEST_PLUGIN, "--input", "pink"},
        {"bench", TEST_PLUGIN, "--turbo"},
    };
    for (const auto& arguments : cases) {
        std::string line;
        for (const auto& word : arguments) line += word + " ";
        EXPECT_EQ(run(arguments).exitCode, 2) << line;
        EXPECT_NE(errors().find("usage:"), std::string::npos) << line;
    }
}

TEST_F(ToolTest, ModulesThatDoNotLoadExitOneWithTheReason)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/nonexistent/folder/missing.so", "missing.so"},
        {TEST_PLUGIN_NO_ENTRY, "neither VSTPluginMain nor main"},
        {TEST_PLUGIN_BAD_MAGIC, "not 'VstP'"},
    };
    for (const auto& [module, reason] : cases) {
        for (const char* command : {"info", "bench"}) {
            EXPECT_EQ(run({command, module}).exitCode, 1) << command << " " << module;
            EXPECT_NE(errors().find("cannot load the module: "), std::string::npos);
            EXPECT_NE(errors().find(reason), std::string::npos) << errors();
        }
    }
}

TEST_F(ToolTest, InfoPrintsOneFactALine)
{
    const ToolRun info = run({"info", TEST_PLUGIN});
    ASSERT_EQ(info.exitCode, 0) << errors();
    for (const char* expected :
         {"effect_name: \"Test Effect\"\n", "vendor_string: \"Vexmora Tests\"\n", "vendor_version: 42\n",
          "unique_id: 1950905204\n", "unique_id_chars: \"tHst\"\n", "flags: 0x00000010 CanReplacing\n",
          "num_params: 2\n", "param.1.name: \"Marker \"\n", "param.0.display: \"0.50\"\n", "param.0.value: 0.5\n",
          "program.2.name: \"Program 2\"\n", "can_do.receiveVstMidiEvent: 1\n", "can_do.ReceiveVstMidiEvent: -1\n",
          "output_pin.1.answered: 1\n", "output_pin.1.label: \"Out 2\"\n",
          "output_pin.1.flags: 0x00000003 IsActive IsStereo\n", "output_pin.2.answered: 0\n",
          "input_pin.0.answered: 0\n"})
        EXPECT_NE(info.output.find(expected), std::string::npos) << expected;
    EXPECT_EQ(info.output.find("program.3."), std::string::npos);
}

TEST_F(ToolTest, ChunkSavesAndLoadsTheBankAndProgramChunks)
{
    const std::string saved = folder.file("bank.bin");
    const ToolRun save = run({"chunk", TEST_PLUGIN, "--bank", "--save", saved});
    ASSERT_EQ(save.exitCode, 0) << errors();
    EXPECT_EQ(save.output, "chunk_size: 8\n");
    EXPECT_EQ(readText(saved), std::string("\x00\x00\x00\x3f\x00\x00\x00\x00", 8));  // 0.5f, 0.0f

    const std::string loaded = folder.file("new.bin");
    const std::string resaved = folder.file("resaved.bin");
    writeText(loaded, std::string("\x00\x00\x80\x3e\x00\x00\x80\x3f", 8));  // 0.25f, 1.0f
    const ToolRun round = run({"chunk", TEST_PLUGIN, "--program", "2", "--load", loaded, "--save", resaved});
    ASSERT_EQ(round.exitCode, 0) << errors();
    EXPECT_EQ(round.output, "set_chunk_result: 1\nchunk_size: 4\n");
    EXPECT_EQ(readText(resaved), std::string("\x00\x00\x80\x3e", 4));

    EXPECT_EQ(run({"chunk", TEST_PLUGIN, "--bank", "--load", folder.file("absent.bin")}).exitCode, 1);
}

// Stereo input: 0.5 on the left, silence on the right; gain 0.5; events at
// frames 10, 64 (a block boundary) and 130, and one after the end.
class RenderTest : public ToolTest {
protected:
    static constexpr std::int64_t kFrames = 2000;

    void SetUp() override
    {
        WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(input, 44100.0, 2, SampleFormat::float32, error)) << error;
        const std::vector<float> left(kFrames, 0.5f), right(kFrames, 0.0f);
        const float* channels[] = {left.data(), right.data()};
        ASSERT_TRUE(writer.write(channels, kFrames, error) && writer.close(error)) << error;
        writeText(events, "10 cc 1 7 64\n64 raw B0 07 20\n130 on 3 60 96\n5000 cc 1 7 1\n");
    }

    void expectRendered(const std::string& path)
    {
        AudioData audio;
        std::string error;
        ASSERT_TRUE(readAudioFile(path, audio, error)) << error;
        ASSERT_EQ(audio.channels.size(), 2u);
        ASSERT_EQ(audio.frames(), kFrames);
        for (std::int64_t i = 0; i < kFrames; ++i) {
            ASSERT_FLOAT_EQ(audio.channels[0][i], 0.25f) << i;
            const float marker = i == 10 ? 0.5f : i == 64 ? 0.25f : i == 130 ? 0.75f : 0.0f;
            ASSERT_FLOAT_EQ(audio.channels[1][i], marker) << i;
        }
    }

    const std::string input = folder.file("in.wav");
    const std::string events = folder.file("events.txt");
};

TEST_F(RenderTest, EveryBufferModeDeliversInputAndEventsAtTheirFrames)
{
    for (const char* mode : {"--block", "--accumulate", "--in-place"}) {
        const std::string out = folder.file(std::string("out") + mode + ".wav");
        std::vector<std::string> arguments = {"render",  TEST_PLUGIN, "-o",     out,    "-i",      input,
                                              "--param", "0=0.5",     "--midi", events, "--block", "64"};
        if (std::strcmp(mode, "--block") != 0) arguments.push_back(mode);
        const ToolRun render = run(arguments);
        ASSERT_EQ(render.exitCode, 0) << mode << ": " << errors();
        EXPECT_NE(render.output.find("frames: 2000\n"), std::string::npos);
        EXPECT_NE(render.output.find("midi_events_delivered: 3\n"), std::string::npos);
        EXPECT_NE(render.output.find("peak: 0.75\n"), std::string::npos);
        EXPECT_NE(render.output.find("non_finite_samples: 0\n"), std::string::npos);
        expectRendered(out);
    }
}

TEST_F(RenderTest, ReadsStandardMidiFilesAtTheRenderRate)
{
    // 480 ticks a quarter at the default 120 bpm: tick 960 is one second.
    const std::string smf = folder.file("events.mid");
    writeText(smf, std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xe0"
                               "MTrk\0\0\0\x0c\x87\x40\xb0\x07\x40\x00\xff\x2f\x00\x00\x00\x00",
                               34));
    const std::string out = folder.file("smf.wav");
    const ToolRun render = run({"render", TEST_PLUGIN, "-o", out, "--silence", "1.5", "--rate", "8000", "--smf", smf});
    ASSERT_EQ(render.exitCode, 0) << errors();
    EXPECT_NE(render.output.find("frames: 12000\n"), std::string::npos);
    AudioData audio;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, audio, error)) << error;
    EXPECT_EQ(audio.sampleRate, 8000.0);
    for (std::int64_t i = 0; i < audio.frames(); ++i)
        ASSERT_FLOAT_EQ(audio.channels[1][i], i == 8000 ? 0.5f : 0.0f) << i;
}

TEST_F(RenderTest, RefusesBadEventListsAndInputsAtAnotherRate)
{
    writeText(events, "0 cc 1 7 64\n1 wobble\n");
    EXPECT_EQ(run({"render", TEST_PLUGIN, "-o", folder.file("o.wav"), "-i", input, "--midi", events}).exitCode, 1);
    EXPECT_NE(errors().find("line 2: unknown event kind \"wobble\""), std::string::npos) << errors();
    EXPECT_EQ(run({"render", TEST_PLUGIN, "-o", folder.file("o.wav"), "-i", input, "--rate", "48000"}).exitCode, 1);
}

TEST_F(ToolTest, BenchReportsCostAndRealTimeFactor)
{
    const ToolRun bench = run({"bench", TEST_PLUGIN, "--instances", "3", "--seconds", "0.1", "--input", "noise"});
    ASSERT_EQ(bench.exitCode, 0) << errors();
    EXPECT_NE(bench.output.find("instances: 3\n"), std::string::npos);
    EXPECT_NE(bench.output.find("ns_per_frame: "), std::string::npos);
    EXPECT_NE(bench.output.find("realtime_factor: "), std::string::npos);
}

}  // namespace
