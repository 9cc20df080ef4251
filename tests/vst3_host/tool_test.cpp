// vexmora-host on VST 3 plug-ins that are not ours (Debian's zam-plugins,
// built on another maker's own declarations of the interface) and on
// bundles it must refuse: each refusal names its reason and exits 1, none
// hangs or crashes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/tool_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kZamComp = std::string(SYSTEM_VST3_FOLDER) + "/ZamComp.vst3";

class Vst3ToolTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kZamComp)) GTEST_FAIL() << kZamComp << " is missing: install zam-plugins (scripts/setup.sh)";
        // Debian's bundles hold their own machine's binary only.
        if (!fs::exists(kZamComp + "/Contents/" VST3_PLATFORM_FOLDER))
            GTEST_SKIP() << kZamComp << " holds no " VST3_PLATFORM_FOLDER " binary";
    }

    ToolRun run(const std::vector<std::string>& arguments) { return runTool(folder, arguments, "timeout 60 "); }

    std::string digest(std::vector<std::string> options)
    {
        std::vector<std::string> arguments = {"digest", kZamComp, "--input", "noise", "--seconds", "0.5", "-q"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(outputValue(result.output, "non_finite"), "0");
        return outputValue(result.output, "digest");
    }

    TempFolder folder;
};

}  // namespace

TEST_F(Vst3ToolTest, InfoProgramsAndParamsOfAPluginNotOurs)
{
    const ToolRun info = run({"info", kZamComp + "/"});
    ASSERT_EQ(info.exitCode, 0) << info.errors;
    EXPECT_EQ(outputValue(info.output, "name"), "\"ZamComp\"");
    EXPECT_EQ(outputValue(info.output, "class.0.category"), "\"Audio Module Class\"");
    EXPECT_EQ(outputValue(info.output, "effect_class").size(), 32u);
    EXPECT_EQ(outputValue(info.output, "binary"), "\"" + kZamComp + "/Contents/x86_64-linux/ZamComp.so\"");
    EXPECT_EQ(outputValue(info.output, "separate_controller"), "1");
    EXPECT_NE(outputValue(info.output, "bus.0").find("audio in main"), std::string::npos) << info.output;
    // The side chain is off by default and stays off: the channels are the main buses'.
    EXPECT_EQ(outputValue(info.output, "bus.1"), "audio in aux 1 \"Sidechain Input\" flags 0");
    EXPECT_EQ(outputValue(info.output, "num_inputs"), "1");
    EXPECT_EQ(outputValue(info.output, "param.5.name"), "\"Threshold\"");
    EXPECT_EQ(outputValue(info.output, "program.1.name"), "\"PoppySnare\"");

    const ToolRun programs = run({"programs", kZamComp});
    ASSERT_EQ(programs.exitCode, 0) << programs.errors;
    EXPECT_NE(programs.output.find("    0     1  Zero  (current)"), std::string::npos) << programs.output;
    // A program chosen through the program-change parameter is the current one.
    const ToolRun params = run({"params", kZamComp});
    ASSERT_EQ(params.exitCode, 0) << params.errors;
    EXPECT_NE(params.output.find("Threshold"), std::string::npos);
    EXPECT_NE(params.output.find("ms"), std::string::npos) << "units as the plug-in names them";
}

// Its programs live in its controller, which loads one when the program
// parameter moves and says its values changed: the host sends them on, and
// a parameter set after the program applies on top of it.
TEST_F(Vst3ToolTest, ProgramsReachTheProcessorAndParametersApplyOnTop)
{
    const std::string zero = digest({"--program", "0"});
    const std::string snare = digest({"--program", "PoppySnare"});
    const std::string leveller = digest({"--program", "2"});
    EXPECT_NE(zero, snare);
    EXPECT_NE(snare, leveller);
    EXPECT_EQ(digest({"--program", "1"}), snare);
    const std::string onTop = digest({"--program", "1", "--param", "Threshold=0.9"});
    EXPECT_NE(onTop, snare);
    EXPECT_NE(digest({"--param", "Threshold=0.9"}), onTop) << "the program's other values stay";
}

// This plug-in takes a point inside a block in once the block is done, one
// at a block's start at once (its sound does not depend on the block length
// otherwise): what shows is that a point reaches the block that holds its
// frame, at offset 0 only when it falls on the block's start.
TEST_F(Vst3ToolTest, ParameterPointsReachTheBlockThatHoldsTheirFrame)
{
    const std::string plain = digest({});
    const std::string atStart = digest({"--param-at", "0:Threshold=0.5"});
    EXPECT_EQ(atStart, digest({"--param", "Threshold=0.5"}));
    EXPECT_NE(atStart, plain);
    // 2999 ends a block in each of these.
    const std::string lastOfBlock = digest({"--param-at", "2999:Makeup=0.5", "--block", "600"});
    for (const char* block : {"1000", "3000"})
        EXPECT_EQ(digest({"--param-at", "2999:Makeup=0.5", "--block", block}), lastOfBlock) << "blocks of " << block;
    // Blocks of 64 (2880, 2944, 3008, ...): a point inside a block acts from the next one's start, a
    // point at a block's start from there.
    const std::string from3008 = digest({"--param-at", "3008:Makeup=0.5", "--block", "64"});
    for (const char* frame : {"2945", "3000", "3007"})
        EXPECT_EQ(digest({"--param-at", std::string(frame) + ":Makeup=0.5", "--block", "64"}), from3008) << frame;
    const std::string from2944 = digest({"--param-at", "2944:Makeup=0.5", "--block", "64"});
    EXPECT_EQ(digest({"--param-at", "2943:Makeup=0.5", "--block", "64"}), from2944);
    EXPECT_NE(from2944, from3008);

    const ToolRun refused = run({"digest", TEST_PLUGIN, "--param-at", "10:0=0.5"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.errors.find("only a VST 3 plug-in"), std::string::npos) << refused.errors;
    const ToolRun bad = run({"digest", kZamComp, "--param-at", "x:Threshold=0.5"});
    EXPECT_EQ(bad.exitCode, 2) << bad.errors;

    const ToolRun render = run({"render", kZamComp, "--silence", "0.25", "-o", folder.file("out.wav"), "--param-at",
                                "100:Makeup=1", "-q"});
    ASSERT_EQ(render.exitCode, 0) << render.errors;
    EXPECT_EQ(outputValue(render.output, "frames"), "11025");
}

TEST_F(Vst3ToolTest, StateRoundTripAndDamagedStateRefused)
{
    const std::string saved = folder.file("state.bin");
    ASSERT_EQ(run({"chunk", kZamComp, "--bank", "--save", saved}).exitCode, 0);
    const std::string bytes = fileText(saved);
    ASSERT_FALSE(bytes.empty());
    const ToolRun load = run({"chunk", kZamComp, "--bank", "--load", saved, "--save", folder.file("again.bin")});
    ASSERT_EQ(load.exitCode, 0) << load.errors;
    EXPECT_EQ(outputValue(load.output, "chunk_load"), "taken");
    EXPECT_EQ(fileText(folder.file("again.bin")), bytes);

    writeText(folder.file("damaged.bin"), "not a state");
    const ToolRun damaged = run({"chunk", kZamComp, "--bank", "--load", folder.file("damaged.bin")});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_NE(damaged.errors.find("refused the state"), std::string::npos) << damaged.errors;

    // The hosts' container, with the class id checked.
    const std::string preset = folder.file("state.vstpreset");
    ASSERT_EQ(run({"chunk", kZamComp, "--bank", "--save", preset}).exitCode, 0);
    const ToolRun fromPreset = run({"chunk", kZamComp, "--bank", "--load", preset});
    EXPECT_EQ(outputValue(fromPreset.output, "chunk_load"), "taken") << fromPreset.errors;
    const ToolRun otherClass = run({"chunk", std::string(SYSTEM_VST3_FOLDER) + "/ZamEQ2.vst3", "--bank", "--load", preset});
    EXPECT_EQ(otherClass.exitCode, 1);
    EXPECT_NE(otherClass.errors.find("is a preset of the class"), std::string::npos) << otherClass.errors;

    const ToolRun program = run({"chunk", kZamComp, "--program", "1", "--save", saved});
    EXPECT_EQ(program.exitCode, 2);
    EXPECT_NE(program.errors.find("no program chunk"), std::string::npos) << program.errors;
}

TEST_F(Vst3ToolTest, BrokenBundlesAreRefusedWithTheirReason)
{
    const fs::path root = folder.path();
    const auto bundle = [&root](const std::string& name, const std::string& architecture) {
        const fs::path contents = root / (name + ".vst3") / "Contents" / architecture;
        fs::create_directories(contents);
        return contents / (name + ".so");
    };
    const auto bytes = [](const fs::path& path, std::vector<unsigned char> head) {
        head.resize(256, 0);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(head.data()),
                                                    static_cast<std::streamsize>(head.size()));
    };
    bundle("Empty", "x86_64-linux");
    bundle("Windows", "x86-win");
    ASSERT_EQ(::mkfifo(bundle("Pipe", "x86_64-linux").c_str(), 0600), 0);
    // ELF headers of 32-bit x86 and of ARM, and a 64-bit Windows DLL's.
    bytes(bundle("Narrow", "x86_64-linux"), {0x7F, 'E', 'L', 'F', 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0});
    bytes(bundle("Arm", "x86_64-linux"), {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 183, 0});
    std::vector<unsigned char> pe = {'M', 'Z'};
    pe.resize(0x80, 0);
    pe[0x3C] = 0x40;
    pe[0x40] = 'P', pe[0x41] = 'E', pe[0x44] = 0x64, pe[0x45] = 0x86;
    bytes(bundle("Dll", "x86_64-linux"), pe);
    writeText(bundle("Text", "x86_64-linux"), "#!/bin/sh\n");
    fs::copy_file(TEST_PLUGIN, bundle("Vst2", "x86_64-linux"));

    struct Case {
        std::string argument;
        std::string reason;
    };
    const Case cases[] = {
        {"Missing.vst3", "Missing.vst3 does not exist"},
        {"Empty.vst3", "Empty.so is missing"},
        {"Windows.vst3", "has no Contents/x86_64-linux folder (it holds binaries for x86-win only)"},
        {"Pipe.vst3", "Pipe.so is not a regular file"},
        {"Narrow.vst3", "is built for i386-linux, and this build of vexmora-host loads x86_64-linux binaries"},
        {"Arm.vst3", "is built for aarch64-linux"},
        {"Dll.vst3", "is built for x86_64-win"},
        {"Text.vst3", "is no shared library"},
        {"Vst2.vst3", "exports no ModuleEntry and ModuleExit"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"info", "digest"}) {
            const ToolRun result = run({command, (root / c.argument).string()});
            EXPECT_EQ(result.exitCode, 1) << c.argument << " " << command;
            EXPECT_NE(result.errors.find("cannot load the VST 3 plug-in: "), std::string::npos) << result.errors;
            EXPECT_NE(result.errors.find(c.reason), std::string::npos) << c.argument << ": " << result.errors;
            EXPECT_TRUE(result.output.empty()) << result.output;
        }
    }
}
