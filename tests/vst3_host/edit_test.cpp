// vexmora-host edit on a VST 3 plug-in that is not ours (Debian's ZamComp,
// whose view drives itself through our run loop): its view sits in our
// window at its own size, a drag on a knob reaches the host as a gesture
// with edits, and a picture shows the view.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/host/tool_run.h"

namespace {

const std::string kZamComp = std::string(SYSTEM_VST3_FOLDER) + "/ZamComp.vst3";

TEST(Vst3EditCommand, AViewNotOursTakesAGestureAndShowsItself)
{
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
    TempFolder folder;
    const ToolRun run = runTool(folder, {"edit", kZamComp, "--wait", "10"}, "DISPLAY= timeout 60 ");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("cannot open the X display"), std::string::npos) << run.errors;
}

}  // namespace
