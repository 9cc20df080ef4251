// The vexmora-host tool as a user runs it: exit codes for bad command lines
// and bad modules, and each command's output on the test plug-in.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/lib/wav_file.h"
#include "tests/host/tool_run.h"

using namespace vsthost;

namespace {

// Drives the host tool as a separate process through the shell and judges it from outside: by exit
// code, by the text on its two streams and by the files it leaves. The fixture owns a temporary
// folder that holds inputs, outputs and the caught streams, and its helpers pass that folder on to
// the run functions. A test writes its input files, runs a command and reads the results back.
// Most expected numbers follow from the test plug-in: three programs, two parameters, a starting
// gain of 0.5, and a MIDI event shown as its third byte / 128. A derived fixture adds a ready
// input and event list for rendering.
class ToolTest : public testing::Test {
protected:
    // Takes a whole command line, the program first, for commands that are not the host tool
    // itself. A run overwrites the caught streams of the one before, which does no harm because
    // ToolRun holds copies of the text.
    ToolRun runCommand(const std::vector<std::string>& words) { return runCommandLine(folder, words); }
    // Takes the arguments alone; runTool puts the tool's path in front of them. Words are quoted
    // for the shell, so paths and names with blanks arrive as one argument.
    ToolRun run(const std::vector<std::string>& arguments) { return runTool(folder, arguments); }

    // Stereo input: 0.5 on the left, silence on the right.
    void writeInput(const std::string& path, std::int64_t frames)
    {
        // The fatal assertions below return from this helper only, so a calling test goes on after
        // a failed write and then fails again on the missing input.
        WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, 44100.0, 2, SampleFormat::float32, error)) << error;
        // The second vector takes its length from the first, which works because declarators in
        // one declaration are initialised from left to right.
        const std::vector<float> left(static_cast<std::size_t>(frames), 0.5f), right(left.size(), 0.0f);
        const float* channels[] = {left.data(), right.data()};
        ASSERT_TRUE(writer.write(channels, frames, error) && writer.close(error)) << error;
    }

    // googletest builds a new fixture object for each test, so tests share no files. Within one
    // test the runs do share the folder, and with it stdout.txt and stderr.txt.
    TempFolder folder;
};

// Every command line a user might get wrong, and the answers that must not
// mislead: the exit code and a fragment of what the tool says (on either stream).
TEST_F(ToolTest, CommandLineTable)
{
    // Many rows name this same output path, so rows that succeed overwrite each other's file. No
    // row may depend on what it holds.
    const std::string out = folder.file("out.wav");
    const std::string folderPath = folder.file("a-folder");
    std::filesystem::create_directories(folderPath);
    const std::string input = folder.file("in.wav");
    writeInput(input, 1000);
    const std::string empty = folder.file("empty.bin");
    writeText(empty, "");
    const std::string halfBank = folder.file("half.bin");
    // The length must be given, since the text begins with a zero byte and would otherwise end up
    // empty. These four bytes are 0.25f, half of the plug-in's eight-byte bank chunk: the plug-in
    // copies them over its first parameter and keeps the second, so the bank it hands out
    // afterwards agrees with the file only in part.
    writeText(halfBank, std::string("\x00\x00\x80\x3e", 4));
    const std::string wholeBank = folder.file("whole.bin");
    // Here both floats are given, 0.25f and 1.0f, so the bank handed out after the load equals the
    // file and the answer is "taken".
    writeText(wholeBank, std::string("\x00\x00\x80\x3e\x00\x00\x80\x3f", 8));
    // Two full-velocity notes at one frame put 2 * 127/128 on the right channel.
    const std::string loudEvents = folder.file("loud.txt");
    // The sum is 254 / 128 = 1.984375, and 20 * log10 of that is 5.95, the peak in dBFS that a row
    // below expects. Both notes fall on one frame of one channel, so exactly one sample clips.
    writeText(loudEvents, "10 on 1 60 127\n10 on 1 61 127\n");
    const std::string absent = folder.file("absent.txt");
    // A pipe nobody writes: the loader would wait on it for ever.
    const std::string pipe = folder.file("pipe.so");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string render = "render";
    const std::string P = TEST_PLUGIN;

    // A row checks one fragment, not the whole text, so the wording around it may change freely.
    // An answer that needs two fragments gets two rows, as "help" does.
    struct Row {
        std::vector<std::string> words;  // the arguments of the host tool, or a whole command after "!"
        int exitCode;
        std::string fragment;
    };
    // The limits in the messages come from the plug-in: programs 0 to 2, parameters 0 to 1. For
    // the peak of 0.25, the input of 0.5 is multiplied by the gain of 0.5, while the parameter
    // "Marker " is stored but does not touch the audio. The 4 GiB row works out as 12300 seconds *
    // 44100 frames * 2 channels * 4 bytes = 4339440000 bytes, just above 4294967296. The two noise
    // rows must keep the same digest, since they differ in block size alone.
    const std::vector<Row> rows = {
        // Commands and help.
        {{}, 2, "A subcommand is required"},
        {{"frobnicate"}, 2, "there is no command \"frobnicate\""},
        {{"--help"}, 0, "Exit codes: 0 done, 1 failed at run time, 2 bad command line"},
        {{"help"}, 0, "Usage: vexmora-host [OPTIONS] SUBCOMMAND"},
        {{"help"}, 0, "from 1 in the editor's menu"},
        {{"help", "render"}, 0, "--accumulate"},
        {{"render", "--help"}, 0, "Usage: vexmora-host render"},
        {{"help", "frobnicate"}, 2, "there is no command \"frobnicate\""},
        {{"--version"}, 0, "vexmora-host 1.0"},
        {{"digest", "--version"}, 0, "vexmora-host 1.0"},
        {{"info"}, 2, "MODULE is required"},
        {{"info", P, "extra"}, 2, "extra"},
        // Required and clashing options, bad values.
        {{"chunk", P, "--save", out}, 2, "give --bank or --program N"},
        {{"chunk", P, "--bank"}, 2, "give --load FILE, --save FILE or both"},
        {{"chunk", P, "--bank", "--program", "1", "--save", out}, 2, "excludes --program"},
        {{render, P, "--silence", "1"}, 2, "--output is required"},
        {{render, P, "-o", out}, 2, "give -i IN or --silence SECONDS"},
        {{render, P, "-o", out, "--silence", "1", "-i", input}, 2, "excludes"},
        {{render, P, "-o", out, "--silence", "soon"}, 2, "soon"},
        {{render, P, "-o", out, "--silence", "1", "--format", "mp3"}, 2, "mp3"},
        {{render, P, "-o", out, "--silence", "1", "--param", "3"}, 2, "INDEX=VALUE or NAME=VALUE"},
        {{render, P, "-o", out, "--silence", "1", "--block", "0"}, 2, "not in range"},
        {{render, P, "-o", out, "--silence", "1", "--midi", "a", "--smf", "b"}, 2, "excludes"},
        {{render, P, "-o"}, 2, "-o"},
        {{render, P, "-o", out, "--silence", "1", "--tail", "soon"}, 2, "--tail is auto or seconds"},
        {{render, P, "-o", out, "--silence", "1", "--rate", "44100.5"}, 2, "whole number of hertz"},
        {{"bench", P, "--instances", "0"}, 2, "not in range"},
        {{"bench", P, "--input", "pink"}, 2, "pink"},
        {{"bench", P, "--turbo"}, 2, "--turbo"},
        // Numbers that are no numbers are refused with the range.
        {{render, P, "-o", out, "--silence", "nan"}, 2, "--silence: a number from 0 to 86400, not \"nan\""},
        {{render, P, "-o", out, "--silence", "1", "--rate", "nan"}, 2, "--rate: a number from 1 to 1000000"},
        {{render, P, "-o", out, "--silence", "1", "--tail", "nan"}, 2, "--tail is auto or seconds from 0 to 3600"},
        {{"digest", P, "--seconds", "nan"}, 2, "--seconds: a number from 0.001 to 86400, not \"nan\""},
        {{"bench", P, "--rate", "-inf"}, 2, "--rate: a number from 1 to 1000000, not \"-inf\""},
        {{"digest", P, "--param", "0=nan"}, 2, "parameter values run from 0 to 1"},
        // Every command takes --quiet.
        {{"info", P, "--quiet"}, 0, "effect_name: \"Test Effect\""},
        {{"params", P, "-q"}, 0, "    1  Marker"},
        {{"digest", P, "--seconds", "0.01", "--quiet"}, 0, "digest: "},
        // Preset files go with the chunk they hold.
        {{"chunk", P, "--bank", "--save", folder.file("one.fxp")}, 2, "is a program file: it goes with --program N"},
        {{"chunk", P, "--program", "1", "--load", folder.file("all.FXB")}, 2, "is a bank file: it goes with --bank"},
        // Values beyond what the module has are refused with the valid range.
        {{render, P, "-o", out, "--silence", "1", "--program", "3"}, 2, "programs run from 0 to 2"},
        {{render, P, "-o", out, "--silence", "1", "--param", "12=0.5"}, 2, "parameter indices run from 0 to 1"},
        {{render, P, "-o", out, "--silence", "1", "--param", "0=1.5"}, 2, "values run from 0 to 1"},
        {{render, P, "-o", out, "--silence", "1", "--param", "Volume=0.5"}, 2, "no parameter is named \"Volume\""},
        {{render, P, "-o", out, "--silence", "1", "--program", "Rombo"}, 2, "no program is named \"Rombo\""},
        {{"chunk", P, "--program", "500", "--save", out}, 2, "programs run from 0 to 2"},
        {{"digest", P, "--program", "128"}, 2, "programs run from 0 to 2"},
        // Programs and parameters by name: trailing blanks and case do not matter.
        {{render, P, "-o", out, "--silence", "0.01", "--program", "PROGRAM 2 "}, 0, "program: 2\n"},
        {{render, P, "-o", out, "-i", input, "--param", "gain=0.5", "--param", "marker=1"}, 0, "peak: 0.25\n"},
        {{"programs", P}, 0, "    2     3  Program 2\n"},
        {{"params", P}, 0, "    1  Marker  0           0.00\n"},
        // Unreadable inputs, a folder among them, fail with the reason.
        {{render, P, "-o", out, "--silence", "1", "--midi", folderPath},
         1,
         "cannot read " + folderPath + ": Is a directory"},
        {{render, P, "-o", out, "--silence", "1", "--smf", folderPath},
         1,
         "cannot read " + folderPath + ": Is a directory"},
        {{"chunk", P, "--bank", "--load", folderPath}, 1, "cannot read " + folderPath + ": Is a directory"},
        {{render, P, "-o", out, "-i", folderPath}, 1, "cannot read " + folderPath + ": Is a directory"},
        {{render, P, "-o", out, "--silence", "1", "--midi", absent}, 1, "cannot read " + absent + ": No such file"},
        // In our words, not the sound library's.
        {{render, P, "-o", out, "-i", absent}, 1, "vexmora-host: cannot read " + absent + ": No such file or directory\n"},
        {{render, P, "-o", out, "-i", empty}, 1, "cannot read " + empty + ": not a sound file of a type this tool reads"},
        // The help names the command to run for the list of commands.
        {{"help", "rendr"}, 2, "there is no command \"rendr\"\nRun \"vexmora-host help\" for the commands and their options."},
        {{"rendr"}, 2, "there is no command \"rendr\"\nRun \"vexmora-host help\" for the commands and their options."},
        // Reads end at a size no real file of the kind reaches, and only a file is a module.
        {{"chunk", P, "--bank", "--load", "/dev/zero"}, 1, "/dev/zero: it holds more than 16 MiB, more than any chunk"},
        {{render, P, "-o", out, "--silence", "1", "--midi", "/dev/zero"}, 1, "more than 64 MiB, more than any MIDI"},
        {{render, P, "-o", out, "--silence", "1", "--smf", "/dev/zero"}, 1, "more than 64 MiB, more than any Standard"},
        {{"info", pipe}, 1, "cannot load " + pipe + ": it is not a regular file"},
        // A chunk load is judged by the chunk the module hands out afterwards.
        {{"chunk", P, "--bank", "--load", empty}, 1, "refused the chunk"},
        {{"chunk", P, "--bank", "--load", halfBank}, 0, "chunk_load: partly taken\n"},
        {{"chunk", P, "--bank", "--load", wholeBank}, 0, "chunk_load: taken\n"},
        // Output formats: by extension, and nothing that would be a broken file.
        {{render, P, "-o", folder.file("out.mp3"), "--silence", "1"}, 2, "none of .wav, .flac and .aiff"},
        {{render, P, "-o", folder.file("out"), "--silence", "1"},
         2,
         "cannot write \"" + folder.file("out") + "\": it has no extension, which would name its type; the types are "
         ".wav, .flac and .aiff (.aif), and - writes WAV to standard output"},
        {{render, P, "-o", folder.file("out.flac"), "--silence", "1", "--format", "float"},
         2,
         "FLAC file holds pcm16 or pcm24"},
        {{render, P, "-o", folder.file("big.aiff"), "--silence", "12300"}, 1, "would pass 4 GiB"},
        {{render, P, "-o", out, "--silence", "0.01", "--midi", loudEvents, "--format", "pcm24"},
         0,
         "warning: 1 sample clipped at full scale (peak +5.95 dBFS)"},
        {{render, P, "-o", out, "--silence", "0.01", "--midi", loudEvents, "--format", "pcm16"},
         0,
         "clipped_samples: 1\n"},
        // Noise is one stream, whatever the block size.
        {{"digest", P, "--input", "noise", "--seconds", "0.1", "--block", "37"}, 0, "digest: e51d2ae87521cc1d\n"},
        {{"digest", P, "--input", "noise", "--seconds", "0.1", "--block", "4410"}, 0, "digest: e51d2ae87521cc1d\n"},
        // The demo refuses what it does not know before it does anything.
        {{"!", "bash", DEMO_SCRIPT, "--no-instal"}, 2, "unknown argument \"--no-instal\""},
        {{"!", "bash", DEMO_SCRIPT, "--help"}, 0, "--no-install"},
    };
    // The checks in this loop are not fatal, so one wrong answer does not hide those of the rows
    // after it. The joined words go into the failure message to tell which row it was.
    for (const Row& row : rows) {
        std::string line;
        for (const auto& word : row.words) line += word + " ";
        // The test for emptiness must come first, because the first row has no words at all and
        // words[0] would read past the end. A host tool row that runs into the limit ends with
        // timeout's own exit code 124, which no row expects.
        const bool whole = !row.words.empty() && row.words[0] == "!";
        // A limit, so that a command that waits for ever fails its row instead of hanging the test.
        const ToolRun result = whole ? runCommand({row.words.begin() + 1, row.words.end()})
                                     : runTool(folder, row.words, "timeout 60 ");
        // The streams are joined because a row does not say where its fragment belongs: reports
        // come on standard output, while errors and warnings come on standard error.
        const std::string said = result.output + result.errors;
        EXPECT_EQ(result.exitCode, row.exitCode) << line << "\n" << said;
        EXPECT_NE(said.find(row.fragment), std::string::npos) << line << "\nwanted: " << row.fragment << "\n" << said;
        // A bar starts with a carriage return and a bracket. Both streams go to files here, so
        // none may appear; the opposite case, with a terminal, is checked in the test of --quiet.
        EXPECT_EQ(said.find("\r["), std::string::npos) << line << ": a progress bar, though not on a terminal";
    }
}

TEST_F(ToolTest, ModulesThatDoNotLoadExitOneWithTheReason)
{
    // The three cases fail at successive stages: the file cannot be opened, the library opens but
    // exports only testPluginNothing, and the entry point returns a record whose magic is 'VstQ'.
    // The second item is the part of the message that tells these stages apart.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/nonexistent/folder/missing.so", "missing.so"},
        {TEST_PLUGIN_NO_ENTRY, "neither VSTPluginMain nor main"},
        {TEST_PLUGIN_BAD_MAGIC, "not 'VstP'"},
    };
    for (const auto& [module, reason] : cases) {
        // Two commands are tried, since a module that does not load should give the same exit code
        // and the same opening words whichever command asked for it.
        for (const char* command : {"info", "bench"}) {
            const ToolRun failed = run({command, module});
            EXPECT_EQ(failed.exitCode, 1) << command << " " << module;
            // This looks at standard error alone, unlike the table above, so a reason printed on
            // standard output would fail here.
            EXPECT_NE(failed.errors.find("cannot load the module: "), std::string::npos);
            EXPECT_NE(failed.errors.find(reason), std::string::npos) << failed.errors;
        }
    }
}

TEST_F(ToolTest, InfoPrintsOneFactALine)
{
    // The fragments below start with the key and mostly end with the newline, so they pin the
    // whole value: "num_params: 2" cannot be satisfied by 20.
    const ToolRun info = run({"info", TEST_PLUGIN});
    ASSERT_EQ(info.exitCode, 0) << info.errors;
    // The values can be traced to the plug-in's code. 'tHst' is 0x74487374, or 1950905204 in
    // decimal. The plug-in compares can-do texts with strcmp, so the same text with a capital R
    // gets -1. Output pins 0 and 1 are answered and labelled from 1, hence "Out 2" for pin 1,
    // while pin 2 and the input pins fall through to 0.
    for (const char* expected :
         {"effect_name: \"Test Effect\"\n", "vendor_string: \"Vexmora Tests\"\n", "vendor_version: 42\n",
          "unique_id: 1950905204\n", "unique_id_chars: \"tHst\"\n", "flags: 0x00000010 CanReplacing\n",
          "num_params: 2\n", "param.1.name: \"Marker \"\n", "param.0.display: \"0.50\"\n", "param.0.value: 0.5\n",
          "program.2.name: \"Program 2\"\n", "can_do.receiveVstMidiEvent: 1\n", "can_do.ReceiveVstMidiEvent: -1\n",
          "output_pin.1.answered: 1\n", "output_pin.1.label: \"Out 2\"\n",
          "output_pin.1.flags: 0x00000003 IsActive IsStereo\n", "output_pin.2.answered: 0\n",
          "input_pin.0.answered: 0\n"})
        EXPECT_NE(info.output.find(expected), std::string::npos) << expected;
    // Three programs have the indices 0 to 2, so an entry for 3 would mean the listing ran one too
    // far.
    EXPECT_EQ(info.output.find("program.3."), std::string::npos);
}

TEST_F(ToolTest, ChunkSavesAndLoadsTheBankAndProgramChunks)
{
    const std::string saved = folder.file("bank.bin");
    const ToolRun save = run({"chunk", TEST_PLUGIN, "--bank", "--save", saved});
    ASSERT_EQ(save.exitCode, 0) << save.errors;
    // The bank chunk is the plug-in's array of two floats, 2 * 4 = 8 bytes. The comparison is
    // exact, so a save without a load must print nothing else.
    EXPECT_EQ(save.output, "chunk_size: 8\n");
    EXPECT_EQ(fileText(saved), std::string("\x00\x00\x00\x3f\x00\x00\x00\x00", 8));  // 0.5f, 0.0f

    const std::string loaded = folder.file("new.bin");
    const std::string resaved = folder.file("resaved.bin");
    writeText(loaded, std::string("\x00\x00\x80\x3e\x00\x00\x80\x3f", 8));  // 0.25f, 1.0f
    // With both options in one run the load comes before the save, so the saved file shows the new
    // state. The plug-in copies all eight bytes whichever kind of chunk is meant, but for a
    // program it hands out only the first float. The host therefore gets back 4 of the 8 bytes it
    // sent and says "partly taken", although the plug-in itself answered 1.
    const ToolRun round = run({"chunk", TEST_PLUGIN, "--program", "2", "--load", loaded, "--save", resaved});
    ASSERT_EQ(round.exitCode, 0) << round.errors;
    EXPECT_EQ(round.output, "set_chunk_result: 1\nchunk_load: partly taken\nchunk_size: 4\n");
    // These are the first four bytes of the loaded file, 0.25f, and not the starting gain of 0.5f,
    // which proves that the load took effect.
    EXPECT_EQ(fileText(resaved), std::string("\x00\x00\x80\x3e", 4));

    EXPECT_EQ(run({"chunk", TEST_PLUGIN, "--bank", "--load", folder.file("absent.bin")}).exitCode, 1);
}

// Stereo input: 0.5 on the left, silence on the right; gain 0.5; events at
// frames 10, 64 (a block boundary) and 130, and one after the end.
class RenderTest : public ToolTest {
protected:
    // In blocks of 64 this makes 31 whole blocks and a last one of 16 frames, so a host that
    // handles only full blocks would give the wrong length or wrong samples.
    static constexpr std::int64_t kFrames = 2000;

    void SetUp() override
    {
        writeInput(input, kFrames);
        // The third bytes give the marker heights: 64 / 128 = 0.5, hexadecimal 20 is 32 / 128 =
        // 0.25, and velocity 96 / 128 = 0.75. In blocks of 64, frame 64 is offset 0 of the second
        // block and frame 130 is offset 2 of the third, so a host that passed absolute frames on
        // would misplace them.
        writeText(events, "10 cc 1 7 64\n64 raw B0 07 20\n130 on 3 60 96\n5000 cc 1 7 1\n");
    }

    // Holds only for a render of the fixture's input and events with the gain at 0.5 and no tail.
    // Its assertions leave this helper but not the calling test.
    void expectRendered(const std::string& path)
    {
        AudioData audio;
        std::string error;
        ASSERT_TRUE(readAudioFile(path, audio, error)) << error;
        ASSERT_EQ(audio.channels.size(), 2u);
        // The two size checks have to be fatal, because the loop indexes both channels up to
        // kFrames without looking again.
        ASSERT_EQ(audio.frames(), kFrames);
        for (std::int64_t i = 0; i < kFrames; ++i) {
            // The first wrong sample ends the check, which keeps a shifted or scaled render from
            // printing thousands of failures.
            ASSERT_FLOAT_EQ(audio.channels[0][i], 0.25f) << i;
            // The input's right channel is silent, so whatever stands here came from the events.
            // Frames without an event must be exactly zero, which also catches an event delivered
            // twice or in two blocks.
            const float marker = i == 10 ? 0.5f : i == 64 ? 0.25f : i == 130 ? 0.75f : 0.0f;
            ASSERT_FLOAT_EQ(audio.channels[1][i], marker) << i;
        }
    }

    // These initialisers may use the folder because it belongs to the base class and is built
    // before them. SetUp runs only after the whole object exists, so it finds both paths ready.
    const std::string input = folder.file("in.wav");
    const std::string events = folder.file("events.txt");
};

TEST_F(RenderTest, EveryBufferModeDeliversInputAndEventsAtTheirFrames)
{
    // The modes must give the same samples by different routes. An accumulating call adds to what
    // the output buffers hold, so samples left there from the block before would show up as wrong
    // values. In place, the plug-in must read both inputs of a frame before it writes that frame,
    // which its render loop does.
    for (const char* mode : {"--block", "--accumulate", "--in-place"}) {
        const std::string out = folder.file(std::string("out") + mode + ".wav");
        std::vector<std::string> arguments = {"render",  TEST_PLUGIN, "-o",     out,    "-i",      input,
                                              "--param", "0=0.5",     "--midi", events, "--block", "64"};
        // "--block" stands for the plain mode and is in the arguments already; adding it again
        // would repeat an option without its value.
        if (std::strcmp(mode, "--block") != 0) arguments.push_back(mode);
        const ToolRun render = run(arguments);
        ASSERT_EQ(render.exitCode, 0) << mode << ": " << render.errors;
        EXPECT_NE(render.output.find("frames: 2000\n"), std::string::npos);
        // The list has four events, but the one at frame 5000 lies beyond the 2000 frames and must
        // be neither delivered nor counted.
        EXPECT_NE(render.output.find("midi_events_delivered: 3\n"), std::string::npos);
        // The loudest sample is the marker at frame 130; the left channel stays at 0.25.
        EXPECT_NE(render.output.find("peak: 0.75\n"), std::string::npos);
        EXPECT_NE(render.output.find("non_finite_samples: 0\n"), std::string::npos);
        expectRendered(out);
    }
}

TEST_F(RenderTest, TailsRingOutAfterTheInputAndStandardOutputGetsTheSameFile)
{
    const std::string fixed = folder.file("fixed.wav");
    const ToolRun tail = run({"render", TEST_PLUGIN, "-o", fixed, "-i", input, "--tail", "0.5"});
    ASSERT_EQ(tail.exitCode, 0) << tail.errors;
    // Half a second at 44100 Hz is 22050 frames, and with the 2000 of the input that makes 24050.
    // Both lines are searched for as one text, so their order is fixed too.
    EXPECT_NE(tail.output.find("frames: 24050\ntail_frames: 22050\n"), std::string::npos) << tail.output;
    AudioData audio;
    std::string error;
    ASSERT_TRUE(readAudioFile(fixed, audio, error)) << error;
    ASSERT_EQ(audio.frames(), 24050);
    // Frame 1999 is the last of the input, 0.5 times the plug-in's starting gain of 0.5. Frame
    // 2000 is the first of the tail, where the plug-in is fed silence and has nothing left to
    // sound.
    EXPECT_FLOAT_EQ(audio.channels[0][1999], 0.25f);
    EXPECT_FLOAT_EQ(audio.channels[0][2000], 0.0f);

    // The test effect falls silent at once, so auto stops after a quiet second.
    const ToolRun automatic =
        run({"render", TEST_PLUGIN, "-o", folder.file("auto.wav"), "-i", input, "--tail", "auto"});
    ASSERT_EQ(automatic.exitCode, 0) << automatic.errors;
    const auto at = automatic.output.find("tail_frames: ");
    // This must be fatal: the position is used for arithmetic next, and adding to npos would wrap
    // round to the start of the text.
    ASSERT_NE(at, std::string::npos);
    // 13 is the length of "tail_frames: ". stoll stops at the newline after the digits, so the
    // rest of the report does not matter.
    const long long tailFrames = std::stoll(automatic.output.substr(at + 13));
    EXPECT_GE(tailFrames, 44100);
    // The lower bound is the full quiet second. The upper one leaves room for stopping at the end
    // of a block instead of on the exact frame.
    EXPECT_LT(tailFrames, 44100 + 512);
    EXPECT_NE(automatic.output.find("tail_end: a second below -90 dBFS\n"), std::string::npos) << automatic.output;
    // A plug-in that reports its tail is taken at its word.
    const ToolRun reported =
        run({"render", TEST_PLUGIN, "-o", folder.file("told.wav"), "-i", input, "--tail", "auto", "--program", "2"});
    ASSERT_EQ(reported.exitCode, 0) << reported.errors;
    // Program 2 is the one for which the plug-in answers the tail question with 3000. The run
    // before used another program, got 0 and had to listen for silence, so the two runs cover both
    // ways to end.
    EXPECT_NE(reported.output.find("tail_frames: 3000\n"), std::string::npos) << reported.output;
    EXPECT_NE(reported.output.find("tail_end: the tail the plug-in reports (3000 frames)\n"), std::string::npos)
        << reported.output;

    const ToolRun piped = run({"render", TEST_PLUGIN, "-o", "-", "-i", input, "--tail", "0.5"});
    ASSERT_EQ(piped.exitCode, 0) << piped.errors;
    // Standard output may hold nothing but the sound file, byte for byte the one written to disk.
    // That is why the report is looked for on standard error in the next check.
    EXPECT_EQ(piped.output, fileText(fixed));
    EXPECT_NE(piped.errors.find("frames: 24050\n"), std::string::npos) << piped.errors;
}

#if defined(VEXMORA_MODULE)
// Vexmora sounds on its own and never falls quiet: the tail ends once the
// output is back to what it makes from silence, not at the minute.
TEST_F(RenderTest, AnAutomaticTailEndsForAnEffectThatSoundsOnItsOwn)
{
    const std::string four = folder.file("four.wav");
    // Four seconds, 176400 frames, in place of the fixture's short input of 2000 frames.
    writeInput(four, 4 * 44100);
    const ToolRun render = run({"render", VEXMORA_MODULE, "-i", four, "-o", folder.file("out.flac"), "--program",
                                "Wagons Trail", "--param", "Volume=0.6", "--tail", "auto"});
    ASSERT_EQ(render.exitCode, 0) << render.errors;
    const auto at = render.output.find("tail_frames: ");
    ASSERT_NE(at, std::string::npos) << render.output;
    const long long tailFrames = std::stoll(render.output.substr(at + 13));
    EXPECT_GE(tailFrames, 44100);
    // Ten seconds is a generous bound, but far enough below the minute to show that the tail ended
    // by its own rule and not by the limit.
    EXPECT_LT(tailFrames, 10 * 44100);
    EXPECT_NE(render.output.find("tail_end: the output fell back to what the plug-in makes from silence ("),
              std::string::npos)
        << render.output;
    // The render itself is the one without --tail auto, bit for bit, as far as it goes.
    const ToolRun fixed = run({"render", VEXMORA_MODULE, "-i", four, "-o", folder.file("fixed.wav"), "--program",
                               "Wagons Trail", "--param", "Volume=0.6", "--tail", "20", "--format", "float"});
    ASSERT_EQ(fixed.exitCode, 0) << fixed.errors;
    AudioData automatic, whole;
    std::string error;
    // A third render is needed because the first wrote FLAC, which holds whole-number samples of
    // at most 24 bits and cannot be compared bit for bit with floats.
    ASSERT_TRUE(run({"render", VEXMORA_MODULE, "-i", four, "-o", folder.file("auto.wav"), "--program", "Wagons Trail",
                     "--param", "Volume=0.6", "--tail", "auto", "--format", "float"})
                    .exitCode == 0);
    ASSERT_TRUE(readAudioFile(folder.file("auto.wav"), automatic, error)) << error;
    ASSERT_TRUE(readAudioFile(folder.file("fixed.wav"), whole, error)) << error;
    // The tail length was read from the FLAC run, so this also requires the output format to have
    // no influence on where the tail ends.
    ASSERT_EQ(automatic.frames(), 4 * 44100 + tailFrames);
    // std::equal walks the second range without knowing its end, so the fixed render has to be the
    // longer one. Its 20 seconds of tail see to that as long as the automatic tail stays below
    // them.
    for (std::size_t c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(automatic.channels[c].begin(), automatic.channels[c].end(), whole.channels[c].begin()));
}
#endif

TEST_F(RenderTest, ReadsStandardMidiFilesAtTheRenderRate)
{
    // 480 ticks a quarter at the default 120 bpm: tick 960 is one second.
    const std::string smf = folder.file("events.mid");
    // The length is given because the data holds zero bytes, and it must be changed along with
    // them: a smaller number cuts the track, a larger one reads past the literal.
    writeText(smf, std::string("MThd\0\0\0\x06\0\0\0\x01\x01\xe0"
                               "MTrk\0\0\0\x0c\x87\x40\xb0\x07\x40\x00\xff\x2f\x00\x00\x00\x00",
                               34));
    const std::string out = folder.file("smf.wav");
    // The low rate tells the render rate apart from a fixed 44100. 1.5 seconds at 8000 Hz are
    // 12000 frames, and the event at one second belongs on frame 8000.
    const ToolRun render = run({"render", TEST_PLUGIN, "-o", out, "--silence", "1.5", "--rate", "8000", "--smf", smf});
    ASSERT_EQ(render.exitCode, 0) << render.errors;
    EXPECT_NE(render.output.find("frames: 12000\n"), std::string::npos);
    AudioData audio;
    std::string error;
    ASSERT_TRUE(readAudioFile(out, audio, error)) << error;
    EXPECT_EQ(audio.sampleRate, 8000.0);
    // The input is silence, so the right channel carries the event alone. An event placed by ticks
    // or at another rate would leave frame 8000 empty and raise some other frame.
    for (std::int64_t i = 0; i < audio.frames(); ++i)
        ASSERT_FLOAT_EQ(audio.channels[1][i], i == 8000 ? 0.5f : 0.0f) << i;
}

TEST_F(RenderTest, RefusesBadEventListsAndInputsAtAnotherRate)
{
    writeText(events, "0 cc 1 7 64\n1 wobble\n");
    const ToolRun refused = run({"render", TEST_PLUGIN, "-o", folder.file("o.wav"), "-i", input, "--midi", events});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errors.find("line 2: unknown event kind \"wobble\""), std::string::npos) << refused.errors;
    // The input file is at 44100 Hz. A different --rate is refused, not met by resampling, and
    // with exit code 1, since the clash shows only once the file has been read.
    EXPECT_EQ(run({"render", TEST_PLUGIN, "-o", folder.file("o.wav"), "-i", input, "--rate", "48000"}).exitCode, 1);
}

// The output keeps the input's sample format unless told otherwise, and an
// input that does not pair off with the module's two inputs is explained.
TEST_F(RenderTest, OutputKeepsTheInputsFormatAndTheChannelMappingIsSaid)
{
    // A channel count of 0 means that no input file is made and the options bring --silence
    // instead.
    struct Case {
        int channels;
        SampleFormat inputFormat;  // ignored for silence
        // Passed to the tool as they are, with one exception: a first word of "-o" is never passed
        // on and only makes the output a FLAC file.
        std::vector<std::string> options;
        SampleFormat outputFormat;
        std::string note;  // on standard error; empty: nothing said
    };
    // The output format follows the input unless --format or the file type decides. The FLAC case
    // starts from float samples, which that type cannot hold, and so ends as pcm24. Silence has no
    // format to keep and gives float. With two module inputs, one channel is spread over both and
    // a third is dropped, and each of these is said aloud.
    const std::vector<Case> cases = {
        {1, SampleFormat::pcm16, {}, SampleFormat::pcm16, "the mono input feeds all 2 inputs of the module"},
        {2, SampleFormat::pcm24, {}, SampleFormat::pcm24, ""},
        {2, SampleFormat::pcm32, {"--format", "float"}, SampleFormat::float32, ""},
        {3, SampleFormat::float32, {}, SampleFormat::float32,
         "the input's channels 1 to 2 feed the module's inputs; channel 3 is left out"},
        {2, SampleFormat::float32, {"-o", "flac"}, SampleFormat::pcm24, ""},
        {0, SampleFormat::pcm16, {"--silence", "0.1"}, SampleFormat::float32, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.channels << " channels");
        // Cases with the same number of channels use the same name and overwrite each other, so
        // the file has to be written anew in each round.
        const std::string in = folder.file("in-" + std::to_string(c.channels) + ".wav");
        if (c.channels > 0) {
            WavWriter writer;
            std::string error;
            ASSERT_TRUE(writer.open(in, 44100.0, c.channels, c.inputFormat, error)) << error;
            const std::vector<float> samples(100, 0.25f);
            // The channel pointers all lead to the same 100 samples. The content does not matter
            // here, only the count and the format.
            const std::vector<const float*> channels(static_cast<std::size_t>(c.channels), samples.data());
            ASSERT_TRUE(writer.write(channels.data(), 100, error) && writer.close(error)) << error;
        }
        const bool flac = !c.options.empty() && c.options[0] == "-o";
        const std::string out = folder.file(flac ? "out.flac" : "out.wav");
        std::vector<std::string> words = {"render", TEST_PLUGIN, "-o", out};
        if (c.channels > 0) words.insert(words.end(), {"-i", in});
        if (!flac) words.insert(words.end(), c.options.begin(), c.options.end());
        const ToolRun render = run(words);
        ASSERT_EQ(render.exitCode, 0) << render.errors;
        AudioData audio;
        std::string error;
        ASSERT_TRUE(readAudioFile(out, audio, error)) << error;
        EXPECT_EQ(audio.format, c.outputFormat);
        // Without a note, standard error must be completely empty, so an unexpected warning fails
        // the case as well.
        if (c.note.empty())
            EXPECT_EQ(render.errors, "");
        else
            EXPECT_NE(render.errors.find("vexmora-host: " + c.note + "\n"), std::string::npos) << render.errors;
    }
}

TEST_F(ToolTest, BenchReportsCostAndRealTimeFactor)
{
    const ToolRun bench = run({"bench", TEST_PLUGIN, "--instances", "3", "--seconds", "0.1", "--input", "noise"});
    ASSERT_EQ(bench.exitCode, 0) << bench.errors;
    // Only the labels of the timings are checked, since their values depend on the machine and its
    // load.
    EXPECT_NE(bench.output.find("instances: 3\n"), std::string::npos);
    EXPECT_NE(bench.output.find("ns_per_frame: "), std::string::npos);
    EXPECT_NE(bench.output.find("realtime_factor: "), std::string::npos);
}

// Every command's help has the common footer once, "help" alone is the
// tool's overview, and the manual has a section for every command.
TEST_F(ToolTest, HelpShowsTheOverviewAndEveryCommandOnceWithItsFooter)
{
    const ToolRun overview = run({"help"});
    ASSERT_EQ(overview.exitCode, 0);
    // Both spellings must print the same text, so the parsing below speaks for either of them.
    EXPECT_EQ(overview.output, run({"--help"}).output);
    const std::string manual = fileText(HOST_MANUAL);
    ASSERT_FALSE(manual.empty());

    const auto listed = overview.output.find("Subcommands:\n");
    ASSERT_NE(listed, std::string::npos) << overview.output;
    std::vector<std::string> commands;
    // Walks the list as long as lines begin with a blank; 13 is the length of "Subcommands:\n".
    // The name is the text between the indentation and the next blank. This needs one line for
    // each command: a description wrapped onto an indented second line would be taken for another
    // command.
    for (std::size_t at = listed + 13; at < overview.output.size() && overview.output[at] == ' ';) {
        const std::size_t start = overview.output.find_first_not_of(' ', at);
        commands.push_back(overview.output.substr(start, overview.output.find(' ', start) - start));
        at = overview.output.find('\n', start) + 1;
    }
    // Without a lower bound, a list that could not be parsed would leave the loop below with
    // nothing to do and the test would pass.
    ASSERT_GE(commands.size(), 8u) << overview.output;
    for (const std::string& command : commands) {
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"help", command}, std::vector<std::string>{command, "--help"}}) {
            const std::string text = run(words).output;
            const auto first = text.find("Exit codes:");
            EXPECT_NE(first, std::string::npos) << words[0] << " " << words[1];
            // If the footer is missing, first is npos and first + 1 wraps to 0. The search then
            // covers the whole text and finds nothing, so only the check before it fails.
            EXPECT_EQ(text.find("Exit codes:", first + 1), std::string::npos) << words[0] << " " << words[1] << "\n"
                                                                              << text;
        }
        // The tool lists "help" among its commands, but the manual need not have a section for it.
        if (command != "help") {
            // Looks for the manual's source markup at a command's heading. The blank after the
            // name keeps a longer name with the same beginning from matching.
            EXPECT_NE(manual.find(".BI " + command + " "), std::string::npos) << command;
        }
    }
}

// Results that never reach standard output are a failure, and a render that
// delivered nothing reports nothing.
TEST_F(ToolTest, WriteErrorsOnStandardOutputFailTheCommand)
{
    const std::string P = TEST_PLUGIN;
    const std::vector<std::vector<std::string>> commands = {
        {"info", P},
        {"programs", P},
        {"params", P},
        {"digest", P, "--seconds", "0.01"},
        {"render", P, "-o", "-", "--silence", "0.1"},
    };
    for (const auto& words : commands) {
        // The shell closes descriptor 1 before the tool starts, so writing fails at once.
        // runCommandLine removes the old stdout.txt first, so text from the command before cannot
        // pass for this one's output.
        const ToolRun closed = runTool(folder, words, "", Output::closed);
        EXPECT_EQ(closed.exitCode, 1) << words[0] << ": " << closed.errors;
        EXPECT_NE(closed.errors.find("cannot write to standard output"), std::string::npos) << closed.errors;
        // When sound goes to standard output the report goes to standard error, so that is where a
        // report of an undelivered render would show up.
        EXPECT_EQ(closed.errors.find("frames:"), std::string::npos) << words[0] << ": a report of nothing";
    }
}

// A write that fails leaves the path as it was: a file keeps its bytes, and
// a link or a device node stays where it is. The size limit stops writes to
// regular files as a full disk does; /dev/full refuses every byte.
TEST_F(ToolTest, AFailedWriteLeavesWhatThePathHeld)
{
    const std::string P = TEST_PLUGIN;
    const std::string kept = folder.file("kept.wav");
    writeText(kept, "precious");
    // A case must bring exactly one entry into the folder, its target, because the count at the
    // end relies on it.
    struct Case {
        std::string target;  // made before the run: a file, a link to /dev/full, or a device node
        std::vector<std::string> words;
        std::string environment;
    };
    // The limit is set in the shell that then starts the tool, so it holds for that run alone. One
    // second of stereo float is 352800 bytes, far above four blocks. On Linux, passing the limit
    // also raises SIGXFSZ, whose default action kills the process; exit code 1 is reached only if
    // the tool outlives the signal and reports the failed write.
    std::vector<Case> cases = {
        {kept, {"render", P, "-o", kept, "--silence", "1"}, "ulimit -f 4; "},
        {folder.file("full.wav"), {"render", P, "-o", folder.file("full.wav"), "--silence", "1"}, ""},
        {folder.file("full.flac"), {"render", P, "-o", folder.file("full.flac"), "--silence", "1"}, ""},
        {folder.file("full.bin"), {"chunk", P, "--bank", "--save", folder.file("full.bin")}, ""},
        {folder.file("full.fxp"), {"chunk", P, "--program", "0", "--save", folder.file("full.fxp")}, ""},
    };
    for (const Case& c : cases) {
        if (c.target != kept) {
            // The links are made before the device case joins the list, since symlink fails on a
            // path that already exists.
            ASSERT_EQ(::symlink("/dev/full", c.target.c_str()), 0);
        }
    }
    // A copy of the device itself, where the tests may make one.
    const std::string device = folder.file("device.wav");
    // Device 1, 7 is /dev/full on Linux. Making a node usually takes root rights; where that fails
    // the case is left out, and as no entry was made either, the count below still comes out
    // right.
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0)
        cases.push_back({device, {"render", P, "-o", device, "--silence", "1"}, ""});

    for (const Case& c : cases) {
        const ToolRun failed = runTool(folder, c.words, c.environment);
        EXPECT_EQ(failed.exitCode, 1) << c.target << ": " << failed.errors;
        // The message has to name the path the user gave, not what a link points to or a temporary
        // name.
        EXPECT_NE(failed.errors.find("cannot write " + c.target), std::string::npos) << failed.errors;
        struct stat status {};
        // lstat looks at the path itself and does not follow a link. With stat, a link would be
        // answered for by /dev/full.
        ASSERT_EQ(::lstat(c.target.c_str(), &status), 0) << c.target << " is gone";
        if (c.target == kept) {
            EXPECT_EQ(fileText(kept), "precious");
        }
        if (c.target == device) {
            EXPECT_TRUE(S_ISCHR(status.st_mode));
        }
    }
    // Nothing left behind but what was there and the runs' own files.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++entries;
    // The two extra entries are stdout.txt and stderr.txt. With the five fixed cases that makes 7,
    // or 8 with the device; a temporary file left by a failed write would raise the number.
    EXPECT_EQ(entries, cases.size() + 2);

    // A write that succeeds through a link fills what it points to, even a file not there yet.
    const std::string link = folder.file("link.bin");
    // A relative target is resolved from the folder of the link, not from the working directory,
    // so the new file appears beside the link. This part comes after the count because it adds
    // entries.
    ASSERT_EQ(::symlink("pointed.bin", link.c_str()), 0);
    ASSERT_EQ(run({"chunk", P, "--bank", "--save", link}).exitCode, 0);
    // Replacing the link by a finished file would also store the right bytes, so the link itself
    // is checked as well as the content.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(fileText(folder.file("pointed.bin")).size(), 8u);
}

// --quiet leaves the errors alone and silences the rest.
TEST_F(ToolTest, QuietKeepsTheErrorsAndDropsWarningsAndNotes)
{
    const std::string P = TEST_PLUGIN;
    const std::string loud = folder.file("loud.txt");
    writeText(loud, "10 on 1 60 127\n10 on 1 61 127\n");
    const std::vector<std::string> clipping = {"render", P, "-o", folder.file("o.wav"), "--silence", "0.01",
                                               "--midi", loud, "--format", "pcm16"};
    // Shows first that this command does warn. Without that, the empty standard error of the quiet
    // run would prove nothing.
    ASSERT_NE(run(clipping).errors.find("warning: 1 sample clipped"), std::string::npos);
    std::vector<std::string> quietly = clipping;
    quietly.push_back("--quiet");
    const ToolRun quiet = run(quietly);
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, "");
    // The same fact stays in the report, because --quiet silences standard error's remarks and not
    // the results.
    EXPECT_NE(quiet.output.find("clipped_samples: 1\n"), std::string::npos);

    // On a terminal (script gives the tool one) the bar is drawn, unless quiet.
    for (const bool quietly : {false, true}) {
        // This text is a shell line of its own, run by script, so the paths are quoted here and
        // the whole line is quoted once more by runCommand.
        const std::string digest = shellQuoted(HOST_TOOL) + " digest " + shellQuoted(P) + " --seconds 2" +
                                   (quietly ? " --quiet" : "");
        // script runs the line on a terminal of its own and copies what appears there to its
        // standard output, so both streams of the tool arrive in output. -e hands on the command's
        // exit code, and /dev/null takes the transcript.
        const ToolRun terminal = runCommand({"script", "-qec", digest, "/dev/null"});
        EXPECT_EQ(terminal.exitCode, 0) << terminal.errors;
        EXPECT_NE(terminal.output.find("digest: "), std::string::npos) << terminal.output;
        const bool drawn = terminal.output.find("\r[") != std::string::npos;
        EXPECT_EQ(drawn, !quietly) << terminal.output;
    }

    const std::string empty = folder.file("empty.bin");
    writeText(empty, "");
    // The other half of the rule: a load that fails still says why, even with --quiet.
    const ToolRun refused = run({"chunk", P, "--bank", "--load", empty, "--quiet"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.errors.find("refused the chunk"), std::string::npos);
}

// Program and bank files as hosts exchange them: written with the module's
// chunk, read with a chunk or with parameter values, and refused when they
// belong to another plug-in or are cut short.
TEST_F(ToolTest, ChunkMovesStandardProgramAndBankFiles)
{
    const std::string P = TEST_PLUGIN;
    // Builds header words with the highest byte first, whatever the machine's own order. The cast
    // keeps the low eight bits, so 160 becomes the bytes 00 00 00 A0.
    const auto bigEndian = [](std::initializer_list<std::uint32_t> words) {
        std::string out;
        for (std::uint32_t word : words)
            for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(word >> shift);
        return out;
    };
    const std::string bankFile = folder.file("bank.fxb");
    const ToolRun bank = run({"chunk", P, "--bank", "--save", bankFile});
    ASSERT_EQ(bank.exitCode, 0) << bank.errors;
    // 'CcnK', size, 'FBCh', version 1, 'tHst', version 7, 3 programs, 128 reserved bytes, the 8-byte chunk.
    EXPECT_EQ(fileText(bankFile), bigEndian({0x43636E4B, 160, 0x46424368, 1, 0x74487374, 7, 3}) +
                                      std::string(128, '\0') + bigEndian({8}) +
                                      std::string("\x00\x00\x00\x3f\x00\x00\x00\x00", 8));

    // The capitals in the extension are deliberate data: the type must be recognised whatever the
    // case.
    const std::string programFile = folder.file("program.FXP");
    ASSERT_EQ(run({"chunk", P, "--program", "2", "--save", programFile}).exitCode, 0);
    std::string name = "Program 2";
    // The name field has a fixed 28 bytes, filled up with zeros.
    name.resize(28, '\0');
    // Here the size is 28 + 28 + 4 + 4 - 8 = 56. The last header word is 2, the number of
    // parameters, and the chunk is the program's single float of 0.5.
    EXPECT_EQ(fileText(programFile), bigEndian({0x43636E4B, 56, 0x46504368, 1, 0x74487374, 7, 2}) + name +
                                         bigEndian({4}) + std::string("\x00\x00\x00\x3f", 4));

    // Values of 0.25 and 1 for a program, and the same for each of a bank's three.
    std::string values = bigEndian({0x43636E4B, 0, 0x4678436B, 1, 0x74487374, 7, 2}) + name +
                         bigEndian({0x3e800000, 0x3f800000});
    const std::string valuesFile = folder.file("values.fxp");
    writeText(valuesFile, values);
    // The extra word and 124 zeros fill the same 128 bytes that are reserved in the saved bank.
    // The size word is 0 in these files made by hand, and they still have to load.
    std::string bankValues = bigEndian({0x43636E4B, 0, 0x4678426B, 2, 0x74487374, 7, 3, 1}) + std::string(124, '\0');
    // The three programs are equal because the plug-in keeps one set of parameters for all of
    // them. Whichever program is set last, 0.25 and 1 remain.
    for (int program = 0; program < 3; ++program) bankValues += values;
    const std::string bankValuesFile = folder.file("values.fxb");
    writeText(bankValuesFile, bankValues);
    const std::string raw = folder.file("raw.bin");
    struct Load {
        std::vector<std::string> words;
        int exitCode;
        std::string said;   // a fragment of the output and errors
        std::string chunk;  // the raw chunk saved after the load, if it succeeded
    };
    // Values stand in the files with the high byte first, while the raw chunk is the plug-in's own
    // memory, so 3E 80 00 00 comes back as 00 00 80 3E. The bank sets 3 programs * 2 parameters =
    // 6. A program file saved from program 2 may be loaded into program 1.
    const std::vector<Load> loads = {
        {{"--bank", "--load", bankFile},
         0,
         "set_chunk_result: 1\nchunk_load: taken\n",
         std::string("\0\0\0\x3f\0\0\0\0", 8)},
        {{"--program", "1", "--load", programFile}, 0, "chunk_load: taken\n", std::string("\0\0\0\x3f", 4)},
        {{"--program", "1", "--load", valuesFile}, 0, "parameters_set: 2\nchunk_load: taken\n",
         std::string("\0\0\x80\x3e", 4)},
        {{"--bank", "--load", bankValuesFile}, 0, "parameters_set: 6\nchunk_load: taken\n",
         std::string("\0\0\x80\x3e\0\0\x80\x3f", 8)},
    };
    for (const Load& load : loads) {
        std::vector<std::string> words = {"chunk", P};
        words.insert(words.end(), load.words.begin(), load.words.end());
        // The extension .bin asks for the bare chunk without a header. The rows share this file,
        // but neighbouring rows expect different bytes, so one left over from the row before would
        // be noticed.
        words.insert(words.end(), {"--save", raw});
        const ToolRun result = run(words);
        EXPECT_EQ(result.exitCode, load.exitCode) << load.words[2] << ": " << result.errors;
        EXPECT_NE((result.output + result.errors).find(load.said), std::string::npos) << result.output;
        EXPECT_EQ(fileText(raw), load.chunk) << load.words[2];
    }

    const std::string foreign = folder.file("foreign.fxp");
    // Apart from its identifier this file is built like the one that loaded above, so the refusal
    // can only be about the plug-in it belongs to. 0x41424344 is 'ABCD', or 1094861636.
    writeText(foreign, bigEndian({0x43636E4B, 0, 0x4678436B, 1, 0x41424344, 7, 2}) + name + bigEndian({0, 0}));
    const ToolRun other = run({"chunk", P, "--program", "0", "--load", foreign});
    EXPECT_EQ(other.exitCode, 1);
    EXPECT_NE(other.errors.find("a preset of the plug-in 'ABCD' (1094861636), not of this module's 'tHst'"),
              std::string::npos)
        << other.errors;
    const std::string cut = folder.file("cut.fxb");
    // The chunk starts at byte 160, after 28 bytes of header, 128 reserved and 4 of length.
    // Cutting at 163 leaves the header whole and 3 of the 8 promised bytes.
    writeText(cut, fileText(bankFile).substr(0, 163));
    const ToolRun short_ = run({"chunk", P, "--bank", "--load", cut});
    EXPECT_EQ(short_.exitCode, 1);
    EXPECT_NE(short_.errors.find("the chunk is cut short"), std::string::npos) << short_.errors;
}

}  // namespace
