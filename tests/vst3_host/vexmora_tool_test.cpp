// Vexmora.vst3 through vexmora-host, a host that shares no code with it,
// beside the VST 2 module: the same output bits for the ten demo programs
// from silence, noise and the demo's two inputs at every block length, with
// MIDI controllers and program changes inside blocks (which reach a VST 3
// plug-in only through its controller mapping); parameter points at their
// very frame; its state round trip.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/host/tool_run.h"

namespace {

// Runs the host tool on the VST 2 module and on the VST 3 bundle with matching options and
// compares what comes out: the printed digest, or the bytes of the rendered WAV file. The VST 2
// result is the reference in each pair. Where digests are compared, a set of those seen guards
// against passing on sounds that are all alike. The last test runs on the bundle alone and checks
// its facts and its saved state.
constexpr int kDemoPrograms = 10;

class VexmoraVst3ToolTest : public testing::Test {
protected:
    ToolRun run(const std::vector<std::string>& arguments)
    {
        return runTool(folder, arguments, "VEXMORA_NO_DIALOGS=1 timeout 120 ");
    }

    std::string digest(const std::string& plugin, const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = {"digest", plugin, "--seconds", "0.5", "-q"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun result = run(arguments);
        // EXPECT rather than ASSERT, which needs a function returning void. After a failed run the
        // caller still gets a string, possibly an empty one.
        EXPECT_EQ(result.exitCode, 0) << plugin << "\n" << result.errors;
        return outputValue(result.output, "digest");
    }

    TempFolder folder;
};

std::string joined(const std::vector<std::string>& words)
{
    std::string line;
    for (const std::string& word : words) line += word + " ";
    return line;
}

}  // namespace

TEST_F(VexmoraVst3ToolTest, DigestsEqualTheVst2ModulesForTheDemoProgramsAtEveryBlockLength)
{
    // The frames meet each block length differently: with 64, frames 1000 and 1001 sit at offsets
    // 40 and 41 of the block that starts at 960; with 4096, the first four events share the first
    // block; with 1, each event falls on a block's start.
    const std::string events = folder.file("events.txt");
    // Controllers and program changes inside blocks, a note among them.
    writeText(events, "100 cc 1 7 20\n1000 pc 1 5\n1001 cc 1 1 90\n3000 on 1 60 100\n7000 pc 1 12\n7003 pc 1 40\n");
    std::vector<std::vector<std::string>> cases;
    for (int program = 0; program < kDemoPrograms; ++program)
        for (const char* input : {"silence", "noise"})
            cases.push_back({"--program", std::to_string(program), "--input", input});
    cases.push_back({"--input", "noise", "--midi", events});
    cases.push_back({"--program", "2", "--input", "silence", "--midi", events});
    cases.push_back({"--program", "4", "--param", "Mix=0.9", "--input", "noise"});
    std::set<std::string> seen;
    for (const auto& c : cases)
        for (const char* block : {"1", "64", "512", "4096"}) {
            std::vector<std::string> options = c;
            options.insert(options.end(), {"--block", block});
            const std::string vst2 = digest(VEXMORA_MODULE, options);
            // Two runs without a digest would give two empty strings that compare equal, so the
            // reference is checked first.
            EXPECT_FALSE(vst2.empty()) << joined(options);
            EXPECT_EQ(digest(VEXMORA_VST3_BUNDLE, options), vst2) << joined(options);
            seen.insert(vst2);
        }
    // There are 23 cases: ten programs with two inputs each, and three more. The count is a
    // minimum, since nothing here asks one case to give the same digest at different block
    // lengths.
    EXPECT_GE(seen.size(), cases.size()) << "the cases sound alike: the comparison would prove little";
}

TEST_F(VexmoraVst3ToolTest, RendersOfTheDemoInputsEqualTheVst2Modules)
{
    for (const char* kind : {"pluck", "drums"}) {
        const std::string input = folder.file(std::string(kind) + ".wav");
        ASSERT_EQ(runCommandLine(folder, {DEMO_INPUT_TOOL, kind, input}).exitCode, 0);
        for (int program = 0; program < kDemoPrograms; ++program)
            for (const char* block : {"64", "4096"}) {
                const std::vector<std::string> options = {"-i", input, "--program", std::to_string(program),
                                                          "--block", block, "-q"};
                std::vector<std::string> vst2 = {"render", VEXMORA_MODULE, "-o", folder.file("vst2.wav")};
                std::vector<std::string> vst3 = {"render", VEXMORA_VST3_BUNDLE, "-o", folder.file("vst3.wav")};
                vst2.insert(vst2.end(), options.begin(), options.end());
                vst3.insert(vst3.end(), options.begin(), options.end());
                // Both output names are used again on each pass, so a failed render has to stop
                // the test: the file from the pass before could be compared in its place.
                ASSERT_EQ(run(vst2).exitCode, 0) << joined(vst2);
                const ToolRun result = run(vst3);
                ASSERT_EQ(result.exitCode, 0) << joined(vst3) << result.errors;
                const std::string written = fileText(folder.file("vst2.wav"));
                EXPECT_GT(written.size(), 100000u);
                // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both binary files on
                // a mismatch.
                EXPECT_TRUE(written == fileText(folder.file("vst3.wav"))) << joined(vst3);
            }
    }
}

// A point inside a block acts where the VST 2 module acts on the same change
// by MIDI at that frame: the program choice against a program change.
TEST_F(VexmoraVst3ToolTest, ParameterPointsActWhereTheVst2ModuleActsOnMidi)
{
    // to_string keeps six decimals, so 5 / 127 becomes 0.039370, and times 127 that is 4.99999:
    // program 5 when rounded to the nearest, 4 when cut down.
    const std::string program5 = "Program=" + std::to_string(5.0 / 127.0);
    std::set<std::string> seen;
    // With blocks of 64, frames 2944 and 3008 are block starts (46 and 47 times 64), 2945 is one
    // frame in and 3007 is the last of its block. With 512 all five lie inside the block from 2560
    // to 3071.
    for (const char* block : {"64", "512"})
        for (const char* frame : {"2944", "2945", "3001", "3007", "3008"}) {
            const std::string events = folder.file("change.txt");
            writeText(events, std::string(frame) + " pc 1 5\n");
            const std::string vst2 = digest(VEXMORA_MODULE, {"--input", "noise", "--block", block, "--midi", events});
            EXPECT_EQ(digest(VEXMORA_VST3_BUNDLE,
                             {"--input", "noise", "--block", block, "--param-at", std::string(frame) + ":" + program5}),
                      vst2)
                << "blocks of " << block << ", frame " << frame;
            seen.insert(vst2);
        }
    // Five frames give at most five digests at one block length, so a sixth appears only if the
    // other length changes the sound for some frame.
    EXPECT_GE(seen.size(), 6u) << "the frames sound alike: the comparison would prove little";
}

TEST_F(VexmoraVst3ToolTest, FactsProgramsAndStateThroughTheTool)
{
    const ToolRun info = run({"info", VEXMORA_VST3_BUNDLE});
    ASSERT_EQ(info.exitCode, 0) << info.errors;
    EXPECT_EQ(outputValue(info.output, "name"), "\"Vexmora\"");
    EXPECT_EQ(outputValue(info.output, "num_inputs"), "2");
    EXPECT_EQ(outputValue(info.output, "num_outputs"), "2");
    EXPECT_EQ(outputValue(info.output, "num_programs"), "128");
    EXPECT_NE(info.output.find("event in main 16"), std::string::npos) << info.output;

    const std::string saved = folder.file("state.bin");
    ASSERT_EQ(run({"chunk", VEXMORA_VST3_BUNDLE, "--bank", "--save", saved}).exitCode, 0);
    const ToolRun load = run({"chunk", VEXMORA_VST3_BUNDLE, "--bank", "--load", saved, "--save", folder.file("again.bin")});
    ASSERT_EQ(load.exitCode, 0) << load.errors;
    EXPECT_EQ(outputValue(load.output, "chunk_load"), "taken");
    EXPECT_EQ(fileText(folder.file("again.bin")), fileText(saved));
    std::string damaged = fileText(saved);
    // The half that is kept has a genuine beginning, so a check of the first bytes alone would not
    // catch the damage.
    damaged.resize(damaged.size() / 2);
    writeText(folder.file("damaged.bin"), damaged);
    const ToolRun refused = run({"chunk", VEXMORA_VST3_BUNDLE, "--bank", "--load", folder.file("damaged.bin")});
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.errors.find("refused the state"), std::string::npos) << refused.errors;
}
