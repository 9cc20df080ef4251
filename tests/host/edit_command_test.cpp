// vexmora-host edit on a test plug-in whose X11 editor runs its own loops
// inside effEditIdle, as toolkits do: the gestures must reach it as a user
// makes them, pictures must show its pop-ups, and what it reports to the
// host must be printed step by step.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "edit_output.h"
#include "window_close.h"
#include "tests/support/temp_folder.h"
#include "tool_run.h"

namespace {

const std::vector<int> kBlack{0, 0, 0};
const std::vector<int> kWhite{255, 255, 255};
const std::vector<int> kBlue{0, 0, 255};

// GoogleTest builds a new fixture for each test, so pictures and output files of one test never
// meet those of another.
class EditCommandTest : public testing::Test {
protected:
    // Puts the subcommand and the usual test editor in front of the arguments. Tests that need
    // another plug-in, or none, call runTool themselves.
    ToolRun edit(std::vector<std::string> arguments, const std::string& environment = "")
    {
        arguments.insert(arguments.begin(), {"edit", TEST_EDITOR_PLUGIN});
        return runTool(folder, arguments, environment);
    }

    TempFolder folder;
};

TEST_F(EditCommandTest, BadCommandLinesExitTwo)
{
    // Numbers are tried just past their limits (wheel 0 and 101, wait -1 and 600001). A modifier
    // is refused when nothing follows it, and also when a shot or a wait does, since neither is a
    // gesture it could change.
    const std::vector<std::vector<std::string>> cases = {
        {"--click"},          {"--click", "10"},       {"--click", "10,x"},  {"--click", "1,2,4"},
        {"--click", "1,2,3,4"}, {"--drag", "1,2,3"},   {"--wheel", "1,2,0"}, {"--wheel", "1,2,101"},
        {"--click", "40000,1"}, {"--key", "NoSuchKey"}, {"--shot"},           {"--shift"},
        {"--control", "--shot", "x.png"}, {"--shots", "a", "--shots", "b"},   {"--frobnicate"},
        {"--wait", "soon"},   {"--wait", "-1"},        {"--wait", "600001"}, {"--shot", "x.jpg"},
        {"--shot", "picture"}, {"--param", "9=0.5"},   {"--param", "0=nan"}, {"--shift", "--wait", "10"}};
    for (const auto& arguments : cases) {
        const ToolRun run = edit(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments[0] << " " << (arguments.size() > 1 ? arguments[1] : "");
        EXPECT_NE(run.errors.find("Run \"vexmora-host help edit\" for the options."), std::string::npos) << run.errors;
    }
    // Without edit(), which would add the plug-in path whose absence is the mistake here.
    EXPECT_EQ(runTool(folder, {"edit"}).exitCode, 2);
}

// Exit code 1 is for command lines that are well formed but fail when run, as opposed to 2 for
// those refused outright.
TEST_F(EditCommandTest, FailuresExitOneWithTheReason)
{
    struct Case {
        std::vector<std::string> arguments;
        std::string environment;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {{"edit", TEST_PLUGIN}, "", "the module has no editor"},
        {{"edit", TEST_EDITOR_PLUGIN_REFUSES}, "", "the editor did not open"},
        {{"edit", TEST_EDITOR_PLUGIN, "--click", "1,1"}, "DISPLAY= ", "cannot open the X display"},
        {{"edit", TEST_EDITOR_PLUGIN, "--shot", folder.file("missing/x.png")}, "", "cannot write"},
        // A failed picture leaves the path as it was: these are links to /dev/full.
        {{"edit", TEST_EDITOR_PLUGIN, "--shot", folder.file("full.png")},
         "",
         "cannot write " + folder.file("full.png")},
        {{"edit", TEST_EDITOR_PLUGIN, "--shots", folder.file("shots"), "--click", "1,1"},
         "",
         "cannot write " + folder.file("shots/step-01.png")},
    };
    // The folder must exist before a link can be made in it. /dev/full can be opened but fails on
    // writing, so these cases reach a later failure than missing/x.png, whose folder does not
    // exist.
    std::filesystem::create_directories(folder.file("shots"));
    const std::vector<std::string> links = {folder.file("full.png"), folder.file("shots/step-01.png")};
    for (const std::string& link : links) ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
    for (const Case& test : cases) {
        const ToolRun run = runTool(folder, test.arguments, test.environment);
        EXPECT_EQ(run.exitCode, 1) << test.reason;
        EXPECT_NE(run.errors.find(test.reason), std::string::npos) << run.errors;
        // A successful run ends with the line "done", so a failed one must not print it.
        EXPECT_EQ(run.output.find("done"), std::string::npos) << run.output;
    }
    // is_symlink looks at the path itself and not at its target, so it also notices a link that
    // was replaced by a regular file.
    for (const std::string& link : links) EXPECT_TRUE(std::filesystem::is_symlink(link)) << link << " is gone";
}

// The program and parameters are set before the editor opens, a wait lets
// it idle, and a click where the editor is not is pointed out.
TEST_F(EditCommandTest, SettingsComeFirstWaitsPassAndStrayClicksAreSaid)
{
    const std::string shot = folder.file("quarter.png");
    // Only the script's steps are numbered, not --param: the wait is step 1 and the stray click
    // step 2. The click is a warning and the run still succeeds.
    const ToolRun run = edit({"--param", "0=0.25", "--wait", "300", "--click", "500,20", "--shot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto steps = linesByStep(run.output);
    EXPECT_NE(run.output.find("step 1: wait 300 ms\n"), std::string::npos) << run.output;
    EXPECT_NE(run.errors.find("warning: step 2 (click 500,20 left) lies outside the editor's 200x100 window"),
              std::string::npos)
        << run.errors;
    // The editor is 200 pixels wide, so 0.25 puts the end of the bar at x = 50; the two points lie
    // 5 pixels to either side of it.
    const Picture shown = readPng(shot);
    EXPECT_EQ(shown.at(45, 50), kBlack);  // the bar up to parameter 0 = 0.25
    EXPECT_EQ(shown.at(55, 50), kWhite);

    // The same stray click again: --quiet silences the warning and leaves the exit code as it was.
    const ToolRun quiet = edit({"--click", "500,20", "--quiet"});
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.errors, "");
}

TEST_F(EditCommandTest, ClicksWheelAndKeysArriveWithTheirModifiers)
{
    // Modifiers are not steps of their own; they belong to the next gesture only. Step 3 therefore
    // has control alone, although step 2 had shift.
    const ToolRun run = edit({"--click", "50,50", "--shift", "--click", "10,10", "--control", "--click", "10,10",
                              "--shift", "--control", "--click", "10,10", "--wheel", "100,50,3", "--wheel",
                              "100,50,-1", "--click", "20,20,3", "--click", "260,100", "--click", "20,20,3",
                              "--key", "Escape", "--click", "20,20,3", "--click", "20,20,3"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto steps = linesByStep(run.output);
    EXPECT_EQ(steps[0], lines({"editor 200x100 \"Editor Probe\""}));
    // Parameter 0 follows the pointer as x / 200: 50 gives 0.25 and 10 gives 0.05. Parameter 1
    // reports the modifiers: 0.25 for shift, 0.5 for control, and their sum 0.75 for both.
    EXPECT_EQ(steps[1], lines({"automate 1 0", "begin-edit 0", "automate 0 0.25", "end-edit 0"}));
    EXPECT_EQ(steps[2], lines({"automate 1 0.25", "begin-edit 0", "automate 0 0.05", "end-edit 0"}));
    EXPECT_EQ(steps[3], lines({"automate 1 0.5", "begin-edit 0", "automate 0 0.05", "end-edit 0"}));
    EXPECT_EQ(steps[4], lines({"automate 1 0.75", "begin-edit 0", "automate 0 0.05", "end-edit 0"}));
    // Three notches arrive as three separate events, each moving parameter 2 by 0.1; the -1 of the
    // next step takes one back, from 0.8 to 0.7.
    EXPECT_EQ(steps[5], lines({"automate 2 0.6", "automate 2 0.7", "automate 2 0.8"}));
    EXPECT_EQ(steps[6], lines({"automate 2 0.7"}));
    // The pop-up answers only when it closes: inside it, by Escape, outside it.
    EXPECT_EQ(steps[7], lines({}));
    // The pop-up covers 120x80 from 150,40, so 260,100 is inside it though outside the 200x100
    // editor. The click must go to the pop-up.
    EXPECT_EQ(steps[8], lines({"automate 3 1"}));
    EXPECT_EQ(steps[10], lines({"automate 3 0.25"}));
    // With the pop-up open, 20,20 lies outside it and closes it with 0.5. "done" follows the last
    // step's lines and is therefore counted with that step.
    EXPECT_EQ(steps[12], lines({"automate 3 0.5", "done"}));
}

TEST_F(EditCommandTest, DragsMoveThroughTheEditorsOwnLoop)
{
    const ToolRun run = edit({"--drag", "20,50,150,50"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    std::vector<std::string> drag = linesByStep(run.output)[1];
    // The fewest lines a drag can give are the modifiers, begin-edit, one value, end-edit and
    // "done". Stopping here keeps the indexing below within the vector.
    ASSERT_GE(drag.size(), 5u) << run.output;
    EXPECT_EQ(drag.back(), "done");
    drag.pop_back();
    EXPECT_EQ(drag[0], "automate 1 0");
    EXPECT_EQ(drag[1], "begin-edit 0");
    // The last value comes just before end-edit and belongs to the drag's end point: 150 / 200 =
    // 0.75.
    EXPECT_EQ(drag[drag.size() - 2], "automate 0 0.75");
    EXPECT_EQ(drag.back(), "end-edit 0");
    // The editor saw the pointer on its way, not only at both ends.
    std::vector<float> values;
    for (const std::string& line : drag)
        if (line.rfind("automate 0 ", 0) == 0) values.push_back(std::stof(line.substr(11)));
    EXPECT_GE(values.size(), 6u) << run.output;
    // The drag goes only to the right, so a repeated or falling value would mean a motion
    // delivered twice or out of order.
    for (std::size_t i = 1; i < values.size(); ++i) EXPECT_GT(values[i], values[i - 1]) << run.output;
}

TEST_F(EditCommandTest, PicturesShowTheEditorAndPopupsPastItsEdges)
{
    const std::string editor = folder.file("editor.png");
    const std::string popup = folder.file("popup.png");
    // Shots count as steps too: drag 1, shot 2, click 3, shot 4, key 5. The drag ends at x = 100,
    // which leaves parameter 0 at 100 / 200 = 0.5.
    const ToolRun run = edit({"--shots", folder.file("steps"), "--drag", "0,50,100,50", "--shot", editor, "--click",
                              "20,20,3", "--shot", popup, "--key", "Escape"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto steps = linesByStep(run.output);
    EXPECT_EQ(steps.at(2), lines({"picture " + editor + " 200x100+0+0"}));
    // The picture grows to hold the pop-up: 150 + 120 = 270 wide and 40 + 80 = 120 high, with the
    // editor's corner still at 0,0.
    EXPECT_EQ(steps.at(4), lines({"picture " + popup + " 270x120+0+0", "popup 120x80+150+40"}));

    const Picture shown = readPng(editor);
    ASSERT_EQ(shown.width, 200);
    ASSERT_EQ(shown.height, 100);
    EXPECT_EQ(shown.at(95, 50), kBlack);  // the bar up to parameter 0 = 0.5
    EXPECT_EQ(shown.at(105, 50), kWhite);

    const Picture menu = readPng(popup);
    ASSERT_EQ(menu.width, 270);
    ASSERT_EQ(menu.height, 120);
    EXPECT_EQ(menu.at(95, 30), kBlack);
    EXPECT_EQ(menu.at(160, 50), kBlue);   // over the editor
    EXPECT_EQ(menu.at(265, 115), kBlue);  // past its corner

    // Every input step left a picture of its own, numbered as the steps are.
    EXPECT_EQ(readPng(folder.file("steps/step-01.png")).width, 200);
    // Step 3 opened the pop-up, which widens its picture to 270; Escape in step 5 closed it, so
    // that picture is back to the editor's 200.
    EXPECT_EQ(readPng(folder.file("steps/step-03.png")).width, 270);
    EXPECT_EQ(readPng(folder.file("steps/step-05.png")).width, 200);
    EXPECT_EQ(readPng(folder.file("steps/step-02.png")).width, 0);  // a shot step adds none
}

TEST_F(EditCommandTest, AnEditorThatKnowsItsSizeOnlyOnceOpenGetsAWindowOfThatSize)
{
    const std::string shot = folder.file("late.png");
    const ToolRun run = runTool(folder, {"edit", TEST_EDITOR_PLUGIN_LATE_SIZE, "--shot", shot});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const auto steps = linesByStep(run.output);
    EXPECT_EQ(steps.at(0), lines({"editor 200x100 \"Editor Probe\""}));
    EXPECT_EQ(steps.at(1), lines({"picture " + shot + " 200x100+0+0", "done"}));
}

TEST_F(EditCommandTest, AnEditorLeftInAPopupIsLetOutBeforeClosing)
{
    const ToolRun run = edit({"--click", "20,20,3"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    // The 0.25 is what the pop-up reports when Escape closes it, so the editor has left its own
    // loop before "done" is printed.
    EXPECT_EQ(linesByStep(run.output)[1],
              lines({"note: the editor is still busy at the end; pressing Escape", "automate 3 0.25", "done"}));
}

// The tool without a script, its output going to a file; its process id.
pid_t startWithoutScript(const std::string& output)
{
    const char* const arguments[] = {HOST_TOOL, "edit", TEST_EDITOR_PLUGIN, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 is the tool's standard output. O_TRUNC matters because the caller uses the same
    // file for both rounds: an "editor " line left from the first would end the second round's
    // wait at once.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t tool = 0;
    // posix_spawn returns an error number and not -1. A failure is turned into 0, which is no
    // child's process id, and the caller checks for that.
    const int failed = posix_spawn(&tool, HOST_TOOL, &actions, nullptr, const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? 0 : tool;
}

// The exit code, or -1 if the tool has not ended within ten seconds (then it is killed).
int exitCodeOf(pid_t tool)
{
    for (int turn = 0; turn < 1000; ++turn) {
        int status = 0;
        // With WNOHANG, waitpid answers 0 while the tool runs, and status means something only
        // once it returns the id. A tool ended by a signal has no exit code and gives -1 as well.
        if (waitpid(tool, &status, WNOHANG) == tool) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(tool, SIGKILL);
    // Collects the killed process so that it does not stay behind as a zombie.
    waitpid(tool, nullptr, 0);
    return -1;
}

TEST_F(EditCommandTest, WithoutAScriptTheEditorStaysUntilItsWindowIsClosedOrTheToolStopped)
{
    for (const bool closeTheWindow : {true, false}) {
        const std::string output = folder.file("interactive.txt");
        const pid_t tool = startWithoutScript(output);
        ASSERT_GT(tool, 0);
        // Waits up to 500 * 10 ms = 5 s for the line that says the editor is open. If it never
        // comes, the comparison of the whole output below fails.
        for (int turn = 0; turn < 500 && fileText(output).find("editor ") == std::string::npos; ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // An answer of 0 means the child is still running: without a script the tool must stay
        // open until told to end.
        EXPECT_EQ(waitpid(tool, nullptr, WNOHANG), 0) << "the tool ended by itself";
        if (closeTheWindow)
            EXPECT_EQ(closeWindowsTitled("vexmora-host: Editor Probe"), 1);
        else
            kill(tool, SIGTERM);
        EXPECT_EQ(exitCodeOf(tool), 0) << (closeTheWindow ? "closed" : "stopped");
        // Both ways out must end in order: even after SIGTERM the tool exits with 0 and prints its
        // "done" line.
        EXPECT_EQ(fileText(output), "editor 200x100 \"Editor Probe\"\ndone\n");
    }
}

}  // namespace
