// vexmora-host on the LV2 bundle of the build, beside the VST 2 module: the
// same facts, the same output bits and the same bank through a second,
// independent host (lilv, urid:map, presets, an atom sequence of MIDI), and
// the reasons it gives for what it cannot load.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/lib/wav_file.h"
#include "tool_run.h"

using namespace vsthost;

namespace {

const std::string kUri = "urn:orbanel:vexmora";
// Finds the bundle by its URI in the build folder, as a user's LV2_PATH would.
const std::string kInBuildFolder = "LV2_PATH=" + shellQuoted(BUILD_FOLDER) + " ";

class Lv2HostTest : public testing::Test {
protected:
    ToolRun run(const std::vector<std::string>& arguments, const std::string& environment = "")
    {
        return runTool(folder, arguments, environment + "timeout 120 ");
    }

    std::string digest(const std::string& plugin, const std::vector<std::string>& options)
    {
        std::vector<std::string> arguments = {"digest", plugin, "--seconds", "0.5", "-q"};
        arguments.insert(arguments.end(), options.begin(), options.end());
        const ToolRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 0) << plugin << "\n" << result.errors;
        return outputValue(result.output, "digest");
    }

    // Stereo noise at -12 dBFS, other on each side.
    void writeNoise(const std::string& path, std::int64_t frames)
    {
        std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
        std::uint32_t state = 12345;
        for (std::size_t i = 0; i < left.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            left[i] = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
            right[i] = -0.5f * left[i];
        }
        WavWriter writer;
        std::string error;
        ASSERT_TRUE(writer.open(path, 44100.0, 2, SampleFormat::float32, error)) << error;
        const float* channels[] = {left.data(), right.data()};
        ASSERT_TRUE(writer.write(channels, frames, error) && writer.close(error)) << error;
    }

    TempFolder folder;
};

// The facts both kinds share come out alike, by URI and by bundle folder.
TEST_F(Lv2HostTest, InfoProgramsAndParamsMatchTheVst2Module)
{
    const ToolRun vstInfo = run({"info", VEXMORA_MODULE});
    ASSERT_EQ(vstInfo.exitCode, 0) << vstInfo.errors;
    struct Way {
        std::string argument;
        std::string environment;
    };
    for (const Way& way : {Way{kUri, kInBuildFolder}, Way{VEXMORA_LV2_BUNDLE, ""}}) {
        const ToolRun info = run({"info", way.argument}, way.environment);
        ASSERT_EQ(info.exitCode, 0) << way.argument << "\n" << info.errors;
        EXPECT_EQ(outputValue(info.output, "uri"), "\"" + kUri + "\"");
        EXPECT_EQ(outputValue(info.output, "required_feature.0"), "http://lv2plug.in/ns/ext/urid#map");
        EXPECT_EQ(outputValue(info.output, "program.0.uri"), kUri + "#preset001");
        EXPECT_EQ(outputValue(info.output, "program.127.uri"), kUri + "#preset128");
        EXPECT_EQ(outputValue(info.output, "param.10.symbol"), "\"fix\"");
        for (const char* key : {"num_inputs", "num_outputs", "num_programs", "num_params"})
            EXPECT_EQ(outputValue(info.output, key), outputValue(vstInfo.output, key)) << key;
        // A fresh instance starts where the VST 2 module does; names are the
        // module's own, without the trailing blanks a port name cannot keep.
        for (int index = 0; index < 12; ++index) {
            const std::string key = "param." + std::to_string(index);
            EXPECT_EQ(outputValue(info.output, key + ".value"), outputValue(vstInfo.output, key + ".value")) << key;
            std::string name = outputValue(vstInfo.output, key + ".name");
            name.erase(name.find_last_not_of(" \"") + 1).push_back('"');
            EXPECT_EQ(outputValue(info.output, key + ".name"), name) << key;
        }
        // Preset names lead with the program's number, so that hosts that
        // sort them keep the editor's order; an unnamed program is its number.
        for (int program = 0; program < 128; ++program) {
            const std::string key = "program." + std::to_string(program) + ".name";
            const std::string name = outputValue(vstInfo.output, key);
            // The module's "\"Rombo\"" is the preset's "\"001 Rombo\"", its "\"\"" is "\"128\"".
            char label[64];
            const std::string bare = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string();
            std::snprintf(label, sizeof label, bare.empty() ? "\"%03d%s\"" : "\"%03d %s\"", program + 1, bare.c_str());
            EXPECT_EQ(outputValue(info.output, key), label) << key;
        }
        EXPECT_EQ(outputValue(info.output, "program.0.name"), "\"001 Rombo\"");
        EXPECT_EQ(outputValue(info.output, "program.127.name"), "\"128\"");

        // The listing names the same programs by the same numbers.
        const ToolRun programs = run({"programs", way.argument}, way.environment);
        EXPECT_NE(programs.output.find("    2     3  003 Crazy\n"), std::string::npos) << programs.output;
        EXPECT_NE(programs.output.find("  127   128  128\n"), std::string::npos) << programs.output;
        const ToolRun params = run({"params", way.argument, "-q"}, way.environment);
        EXPECT_EQ(params.exitCode, 0);
        EXPECT_NE(params.output.find("   11  Gating    0           off\n"), std::string::npos) << params.output;
    }
}

// The bit-identity of the two builds, seen through a host that shares no
// code with either: factory programs from silence and noise, at every
// block length, with MIDI controllers and program changes inside blocks.
TEST_F(Lv2HostTest, DigestsEqualTheVst2ModulesAtEveryBlockLength)
{
    const std::string events = folder.file("events.txt");
    writeText(events, "100 cc 1 7 20\n1000 pc 1 5\n1001 cc 1 1 90\n7000 pc 1 12\n7003 pc 1 40\n");
    struct Case {
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {{"--program", "0", "--input", "silence"}}, {{"--program", "0", "--input", "noise"}},
        {{"--program", "3", "--input", "noise"}},   {{"--program", "Crazy", "--input", "silence"}},
        {{"--program", "9", "--input", "noise"}},   {{"--input", "noise", "--midi", events}},
        {{"--input", "silence", "--midi", events}}, {{"--program", "2", "--param", "Mix=0.9", "--input", "noise"}},
    };
    std::set<std::string> seen;
    for (const Case& c : cases)
        for (const char* block : {"1", "64", "512", "4096"}) {
            std::vector<std::string> options = c.options;
            options.insert(options.end(), {"--block", block});
            std::string line;
            for (const std::string& word : options) line += word + " ";
            const std::string vst = digest(VEXMORA_MODULE, options);
            EXPECT_FALSE(vst.empty()) << line;
            EXPECT_EQ(digest(VEXMORA_LV2_BUNDLE, options), vst) << line;
            seen.insert(vst);
        }
    // Not one sound for all: the cases differ from each other.
    EXPECT_GE(seen.size(), 8u);
}

TEST_F(Lv2HostTest, RenderWritesTheVst2ModulesSamples)
{
    const std::string input = folder.file("noise.wav");
    writeNoise(input, 30000);
    const std::string events = folder.file("events.txt");
    writeText(events, "0 pc 1 3\n4000 cc 1 7 100\n12001 pc 1 8\n");
    const std::vector<std::vector<std::string>> cases = {
        {"-i", input, "--program", "4"},
        {"-i", input, "--midi", events, "--block", "100", "--in-place"},
        {"--silence", "0.5", "--midi", events, "--tail", "0.2", "--format", "pcm24"},
    };
    for (const auto& options : cases) {
        std::string line;
        for (const std::string& word : options) line += word + " ";
        std::vector<std::string> vst = {"render", VEXMORA_MODULE, "-o", folder.file("vst.wav")};
        std::vector<std::string> lv2 = {"render", VEXMORA_LV2_BUNDLE, "-o", folder.file("lv2.wav")};
        vst.insert(vst.end(), options.begin(), options.end());
        lv2.insert(lv2.end(), options.begin(), options.end());
        const ToolRun vstRun = run(vst);
        const ToolRun lv2Run = run(lv2);
        ASSERT_EQ(vstRun.exitCode, 0) << line << vstRun.errors;
        ASSERT_EQ(lv2Run.exitCode, 0) << line << lv2Run.errors;
        EXPECT_EQ(outputValue(lv2Run.output, "midi_events_delivered"),
                  outputValue(vstRun.output, "midi_events_delivered"));
        const std::string written = fileText(folder.file("vst.wav"));
        EXPECT_GT(written.size(), 10000u) << line;
        EXPECT_TRUE(written == fileText(folder.file("lv2.wav"))) << line;
    }
}

// The state's bank value is the VST 2 module's bank chunk, byte for byte, and
// goes both ways; a damaged one changes nothing.
TEST_F(Lv2HostTest, ChunkSavesAndLoadsTheStatesBank)
{
    const std::string fromLv2 = folder.file("lv2.bin");
    const std::string fromVst = folder.file("vst.bin");
    ASSERT_EQ(run({"chunk", VEXMORA_LV2_BUNDLE, "--bank", "--save", fromLv2}).exitCode, 0);
    ASSERT_EQ(run({"chunk", VEXMORA_MODULE, "--bank", "--save", fromVst}).exitCode, 0);
    const std::string bank = fileText(fromVst);
    ASSERT_EQ(bank.size(), 9648u);
    EXPECT_TRUE(fileText(fromLv2) == bank);

    // A renamed program, loaded into the plug-in and saved again, comes back whole.
    std::string renamed = bank;
    const std::size_t at = renamed.find("Rombo");
    ASSERT_NE(at, std::string::npos);
    renamed.replace(at, 5, "Ramba");
    const std::string edited = folder.file("edited.bin");
    writeText(edited, renamed);
    const std::string again = folder.file("again.bin");
    const ToolRun load = run({"chunk", VEXMORA_LV2_BUNDLE, "--bank", "--load", edited, "--save", again});
    EXPECT_EQ(load.exitCode, 0) << load.errors;
    EXPECT_NE(load.output.find("chunk_load: taken\n"), std::string::npos) << load.output;
    EXPECT_NE(load.output.find("chunk_key: urn:orbanel:vexmora#bank\n"), std::string::npos) << load.output;
    EXPECT_TRUE(fileText(again) == renamed);

    const std::string damaged = folder.file("damaged.bin");
    writeText(damaged, bank.substr(0, 100));
    const ToolRun refused = run({"chunk", VEXMORA_LV2_BUNDLE, "--bank", "--load", damaged});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("chunk_load: refused\n"), std::string::npos) << refused.output;
    EXPECT_NE(refused.errors.find("refused the chunk"), std::string::npos) << refused.errors;
}

// What an LV2 argument cannot be, and the reason the tool gives.
TEST_F(Lv2HostTest, WhatCannotBeLoadedExitsWithTheReason)
{
    const std::string empty = folder.file("empty.lv2");
    std::filesystem::create_directories(empty);
    const std::string nothing = folder.file("nothing.lv2");
    std::filesystem::create_directories(nothing);
    writeText(nothing + "/manifest.ttl", "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n");
    // A plug-in that asks for a feature no host knows; its binary is the real one.
    const std::string needy = folder.file("needy.lv2");
    std::filesystem::create_directories(needy);
    std::filesystem::create_symlink(std::string(VEXMORA_LV2_BUNDLE) + "/Vexmora.so", needy + "/needy.so");
    writeText(needy + "/manifest.ttl",
              "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
              "<urn:vexmora-test:needy> a lv2:Plugin ; lv2:binary <needy.so> ;\n"
              "  lv2:requiredFeature <urn:vexmora-test:telepathy> .\n");
    // The bundle's own metadata over a binary that is a FIFO: loading it would wait for good.
    const std::string fifo = folder.file("fifo.lv2");
    std::filesystem::create_directories(fifo);
    for (const char* ttl : {"manifest.ttl", "vexmora.ttl", "vexmora_ui.ttl", "presets.ttl"})
        std::filesystem::copy_file(std::string(VEXMORA_LV2_BUNDLE) + "/" + ttl, fifo + "/" + ttl);
    ASSERT_EQ(::mkfifo((fifo + "/Vexmora.so").c_str(), 0600), 0);
    // The real binary behind metadata that lies about its ports, and behind
    // metadata that declares none: its audio outputs are never written.
    const auto lyingBundle = [&](const std::string& name, const std::string& ports) {
        const std::string folderPath = folder.file(name);
        std::filesystem::create_directories(folderPath);
        std::filesystem::create_symlink(std::string(VEXMORA_LV2_BUNDLE) + "/Vexmora.so", folderPath + "/Vexmora.so");
        std::string manifest = "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                               "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n"
                               "<urn:orbanel:vexmora> a lv2:Plugin ; lv2:binary <Vexmora.so> ; "
                               "lv2:requiredFeature urid:map";
        manifest += ports;
        manifest += " .\n";
        writeText(folderPath + "/manifest.ttl", manifest);
        return folderPath;
    };
    const std::string lying = lyingBundle(
        "lying.lv2", " ;\n  lv2:port [ a lv2:AudioPort , lv2:InputPort ; lv2:index 0 ; lv2:symbol \"in\" ; "
                     "lv2:name \"In\" ] ,\n  [ a lv2:AudioPort , lv2:OutputPort ; lv2:index 1 ; "
                     "lv2:symbol \"out\" ; lv2:name \"Out\" ]");
    const std::string portless = lyingBundle("portless.lv2", "");
    const std::string out = folder.file("out.wav");

    struct Row {
        std::vector<std::string> words;
        std::string environment;
        int exitCode;
        std::string fragment;
    };
    const std::vector<Row> rows = {
        {{"info", "urn:vexmora-test:absent"}, kInBuildFolder, 1, "no LV2 plug-in has the URI urn:vexmora-test:absent"},
        {{"info", empty}, "", 1, "is no LV2 bundle: it has no manifest.ttl"},
        {{"digest", nothing}, "", 1, "describes no LV2 plug-in"},
        {{"digest", fifo}, "", 1, "/Vexmora.so is not a regular file"},
        {{"digest", lying}, "", 1, "wrote nothing to its audio outputs: its metadata does not match"},
        {{"digest", portless}, "", 1, "declares no audio output"},
        {{"render", needy, "-o", out, "--silence", "1"},
         "",
         1,
         "needs the feature urn:vexmora-test:telepathy, which vexmora-host does not give"},
        {{"render", VEXMORA_LV2_BUNDLE, "-o", out, "--silence", "1", "--accumulate"},
         "",
         2,
         "an LV2 plug-in has no accumulating entry point"},
        {{"chunk", VEXMORA_LV2_BUNDLE, "--program", "1", "--save", out}, "", 2, "has no program chunk"},
        {{"chunk", VEXMORA_LV2_BUNDLE, "--bank", "--save", folder.file("bank.fxb")}, "", 2, "goes to a plain file"},
        {{"digest", VEXMORA_LV2_BUNDLE, "--program", "128"}, "", 2, "programs run from 0 to 127"},
        {{"bench", kUri, "--seconds", "0.2"}, kInBuildFolder, 0, "ns_per_frame: "},
        {{"help", "chunk"}, "", 0, "For an LV2 plug-in (--bank only, plain files only)"},
    };
    for (const Row& row : rows) {
        std::string line;
        for (const auto& word : row.words) line += word + " ";
        const ToolRun result = run(row.words, row.environment);
        const std::string said = result.output + result.errors;
        EXPECT_EQ(result.exitCode, row.exitCode) << line << "\n" << said;
        EXPECT_NE(said.find(row.fragment), std::string::npos) << line << "\nwanted: " << row.fragment << "\n" << said;
    }
}

}  // namespace
