// vexmora-host edit on VST 3 views: one not ours (Debian's ZamComp, whose
// view drives itself through our run loop) sits in our window at its own
// size, takes a drag on a knob as a gesture with edits and shows itself;
// ours does what the VST 2 editor does with the same script.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/tool_run.h"

namespace {

const std::string kZamComp = std::string(SYSTEM_VST3_FOLDER) + "/ZamComp.vst3";

// Debian's bundles hold their own machine's binary only.
#define SKIP_WITHOUT_A_ZAM_BINARY_HERE()                                               \
    if (!std::filesystem::exists(kZamComp + "/Contents/" VST3_PLATFORM_FOLDER)) \
    GTEST_SKIP() << kZamComp << " holds no " VST3_PLATFORM_FOLDER " binary"

TEST(Vst3EditCommand, AViewNotOursTakesAGestureAndShowsItself)
{
    SKIP_WITHOUT_A_ZAM_BINARY_HERE();
    TempFolder folder;
    const std::string picture = folder.file("view.png");
    // Attack, the first knob: dragged upwards.
    const ToolRun run = runTool(folder, {"edit", kZamComp, "--drag", "43,60,43,10", "--shot", picture}, "timeout 60 ");
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("editor 800x107 \"ZamComp\"\n"), std::string::npos) << run.output;
    const std::size_t begin = run.output.find("begin-edit 1\n");
    const std::size_t edit = run.output.find("automate 1 ", begin);
    const std::size_t end = run.output.find("end-edit 1\n", edit);
    EXPECT_TRUE(begin != std::string::npos && edit != std::string::npos && end != std::string::npos) << run.output;
    EXPECT_NE(run.output.find("picture " + picture + " 800x107+0+0\n"), std::string::npos) << run.output;
    EXPECT_GT(std::filesystem::file_size(picture), 2000u) << "a picture of one colour";
    EXPECT_NE(run.output.find("\ndone\n"), std::string::npos);
}

TEST(Vst3EditCommand, WithoutADisplayTheReasonAndExitOne)
{
    SKIP_WITHOUT_A_ZAM_BINARY_HERE();
    TempFolder folder;
    const ToolRun run = runTool(folder, {"edit", kZamComp, "--wait", "10"}, "DISPLAY= timeout 60 ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot open the X display"), std::string::npos) << run.errors;
}

}  // namespace

#if defined(VEXMORA_VST3_BUNDLE)
namespace {

// The last value the script's gesture left on a parameter, from the edit lines.
std::string lastEdit(const std::string& output, const std::string& index)
{
    const std::string key = "automate " + index + " ";
    const std::size_t at = output.rfind(key);
    return at == std::string::npos ? "" : output.substr(at + key.size(), output.find('\n', at) - at - key.size());
}

}  // namespace

// Our own view against the VST 2 editor, through the same script: the same
// gesture on Mix, ending on the same value, and the same pixels after it.
TEST(Vst3EditCommand, VexmorasViewMatchesTheVst2Editor)
{
    TempFolder folder;
    std::string outputs[2];
    const std::string plugins[2] = {VEXMORA_MODULE, VEXMORA_VST3_BUNDLE};
    for (int i = 0; i < 2; ++i) {
        const ToolRun run = runTool(folder, {"edit", plugins[i], "--drag", "197,134,400,134", "--shot",
                                             folder.file("after" + std::to_string(i) + ".png")},
                                    "VEXMORA_NO_DIALOGS=1 timeout 60 ");
        ASSERT_EQ(run.exitCode, 0) << plugins[i] << run.errors;
        outputs[i] = run.output;
    }
    EXPECT_NE(outputs[1].find("editor 675x399 \"Vexmora\"\n"), std::string::npos) << outputs[1];
    EXPECT_NE(outputs[1].find("begin-edit 3\n"), std::string::npos) << outputs[1];
    EXPECT_NE(outputs[1].find("end-edit 3\n"), std::string::npos) << outputs[1];
    EXPECT_FALSE(lastEdit(outputs[1], "3").empty());
    EXPECT_EQ(lastEdit(outputs[1], "3"), lastEdit(outputs[0], "3"));
    EXPECT_TRUE(fileText(folder.file("after0.png")) == fileText(folder.file("after1.png"))) << "the pictures differ";
}
#endif
