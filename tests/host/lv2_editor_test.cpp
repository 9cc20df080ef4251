// vexmora-host edit on the LV2 bundle: its X11 UI, embedded in the tool's
// window and fed by the tool's run of the plug-in, must look as the VST 2
// editor does and hand a drag to the host as the same automation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit_output.h"
#include "tests/support/temp_folder.h"
#include "tool_run.h"

namespace {

TEST(Lv2EditorTest, TheUiLooksAndDragsAsTheVst2Editor)
{
    TempFolder folder;
    // A drag along the Tuning slider's row, with a picture before and after.
    // Both start as a fresh instance does: an LV2 preset would set the ports
    // alone, and the panel would still name the program the effect is on.
    const auto edit = [&](const std::string& plugin, const std::string& name) {
        return runTool(folder, {"edit", plugin, "--shot", folder.file(name + "-before.png"),
                                "--drag", "206,27,400,27", "--shot", folder.file(name + "-after.png")},
                       "timeout 120 ");
    };
    const ToolRun vst = edit(VEXMORA_MODULE, "vst");
    const ToolRun lv2 = edit(VEXMORA_LV2_BUNDLE, "lv2");
    ASSERT_EQ(vst.exitCode, 0) << vst.errors;
    ASSERT_EQ(lv2.exitCode, 0) << lv2.errors;

    const auto vstSteps = linesByStep(vst.output);
    const auto lv2Steps = linesByStep(lv2.output);
    EXPECT_EQ(lv2Steps.at(0), vstSteps.at(0));  // editor 675x399 "Vexmora"
    const std::vector<std::pair<int, float>> dragged = automation(lv2Steps.at(2));
    ASSERT_FALSE(dragged.empty()) << lv2.output;
    EXPECT_EQ(dragged.front().first, 0);
    // The pointer's moves arrive as the X server delivers them (several in
    // a row count once), so the steps between may differ from run to run;
    // where the drag starts and ends may not.
    const std::vector<std::pair<int, float>> vstDragged = automation(vstSteps.at(2));
    ASSERT_FALSE(vstDragged.empty()) << vst.output;
    EXPECT_EQ(dragged.front(), vstDragged.front());
    EXPECT_EQ(dragged.back(), vstDragged.back());
    EXPECT_EQ(lv2Steps.at(2).front(), "begin-edit 0");
    EXPECT_EQ(lv2Steps.at(2).back(), "end-edit 0");

    for (const char* when : {"-before.png", "-after.png"}) {
        const Picture fromVst = readPng(folder.file(std::string("vst") + when));
        const Picture fromLv2 = readPng(folder.file(std::string("lv2") + when));
        EXPECT_EQ(fromLv2.width, 675);
        EXPECT_EQ(fromLv2.height, 399);
        EXPECT_TRUE(fromLv2.rgb == fromVst.rgb) << when;
    }
    // The drag shows: the slider moved in both pictures alike.
    EXPECT_FALSE(readPng(folder.file("lv2-before.png")).rgb == readPng(folder.file("lv2-after.png")).rgb);
}

}  // namespace
