// The real module's editor through vexmora-host edit, on a real X display:
// a user's clicks, drags, wheel steps and menu choices must come back to the
// host as the right automation, and the pictures of the editor, its menus
// and its about view are written into the build folder for people to look at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "edit_output.h"
#include "platform/gui/menu_popup.h"
#include "tests/support/temp_folder.h"
#include "tool_run.h"

namespace {

// The editor's layout, window pixels.
constexpr int kSliderLeft = 133;      // the handle's travel: minPos to maxPos
constexpr int kSliderTravel = 336;
constexpr int kHandleHalfWidth = 31;
constexpr int kSliderRowPitch = 36;
constexpr int kFirstSliderMiddle = 27;
constexpr int kFixX = 19, kGatingX = 45, kSwitchY = 65;
constexpr int kMenuButtonX = 25, kMenuButtonY = 10;
constexpr int kMenuCornerX = 11, kMenuCornerY = 21;  // the command menu opens under its button
constexpr int kMenuInset = 3;                          // a pop-up's border and padding above its first entry
constexpr int kAboutBottom = 363;

int sliderY(int index) { return kFirstSliderMiddle + kSliderRowPitch * index; }
int handleX(float value) { return kSliderLeft + static_cast<int>(std::lround(value * kSliderTravel)) + kHandleHalfWidth; }

// The middle of entry `row` of a pop-up whose top is `top`, with a separator
// above it when `separators` is 1.
int entryY(int top, int row, int separators = 0)
{
    return top + kMenuInset + kMenuRowHeight * (row - separators) + kMenuSeparatorHeight * separators +
           kMenuRowHeight / 2;
}

// Command menu rows: "About", "Default", "MidiForget", "LoadFactory",
// "SavePresets", "Volume", "AutoGlide", "-", "Presets".
constexpr int kAboutRow = 0;
constexpr int kPresetsRow = 8;

std::string point(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

class VexmoraEditorTest : public testing::Test {
protected:
    static void SetUpTestSuite() { std::filesystem::create_directories(EDITOR_PICTURES); }

    ToolRun edit(std::vector<std::string> arguments, const std::string& environment = "")
    {
        arguments.insert(arguments.begin(), {"edit", VEXMORA_MODULE});
        ToolRun run = runTool(folder, arguments, environment);
        for (const auto& [step, texts] : linesByStep(run.output))
            for (const std::string& text : texts)
                if (text.rfind("picture ", 0) == 0) std::printf("%s\n", text.c_str());
        return run;
    }

    // What the module reports before anyone touched it.
    float initialValue(int index)
    {
        if (initial.empty()) {
            const ToolRun info = runTool(folder, {"info", VEXMORA_MODULE});
            for (int i = 0; i < 12; ++i) {
                const std::string key = "param." + std::to_string(i) + ".value: ";
                const std::size_t at = info.output.find(key);
                if (at != std::string::npos) initial[i] = std::stof(info.output.substr(at + key.size()));
            }
        }
        EXPECT_TRUE(initial.count(index)) << "no value for parameter " << index;
        return initial[index];
    }

    static std::string picture(const std::string& name) { return std::string(EDITOR_PICTURES) + "/" + name; }

    TempFolder folder;
    std::map<int, float> initial;
};

std::vector<float> valuesOf(const std::vector<std::pair<int, float>>& pairs, int index)
{
    std::vector<float> values;
    for (const auto& [which, value] : pairs)
        if (which == index) values.push_back(value);
    return values;
}

TEST_F(VexmoraEditorTest, SlidersSwitchesAndTheWheelReportEveryChange)
{
    const float tuning = initialValue(0);
    const float rate = initialValue(1);
    const float random = initialValue(2);
    const float fix = initialValue(10);
    const ToolRun run = edit({"--shot", picture("editor.png"),
                              "--drag", point(handleX(tuning), sliderY(0)) + "," + point(700, sliderY(0)),
                              "--shift", "--drag", point(handleX(1.0f), sliderY(0)) + "," + point(handleX(1.0f) - 100, sliderY(0)),
                              "--control", "--click", point(300, sliderY(3)),
                              "--click", point(kFixX, kSwitchY),
                              "--click", point(kFixX, kSwitchY),
                              "--wheel", point(300, sliderY(1)) + ",1",
                              "--shift", "--wheel", point(300, sliderY(2)) + ",1",
                              "--wheel", point(kGatingX, kSwitchY) + ",1",
                              "--wheel", point(kGatingX, kSwitchY) + ",1",
                              "--wheel", point(kGatingX, kSwitchY) + ",-1",
                              "--key", "a", "--key", "Left", "--click", point(300, sliderY(4)) + ",2",
                              "--shot", picture("editor-changed.png")});
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    auto steps = linesByStep(run.output);

    // A drag past the right end ends at 1; a Shift drag moves a tenth as far.
    const std::vector<float> dragged = valuesOf(automation(steps[2]), 0);
    ASSERT_FALSE(dragged.empty()) << run.output;
    EXPECT_FLOAT_EQ(dragged.back(), 1.0f);
    const std::vector<float> fine = valuesOf(automation(steps[3]), 0);
    ASSERT_FALSE(fine.empty()) << run.output;
    EXPECT_NEAR(fine.back(), 1.0f - 100.0f / kSliderTravel / 10.0f, 0.01f);
    EXPECT_LT(fine.back(), 1.0f);
    // Control with a click sets the default.
    EXPECT_EQ(valuesOf(automation(steps[4]), 3), std::vector<float>{0.5f}) << run.output;
    // The switch toggles and toggles back.
    EXPECT_EQ(automation(steps[5]), (std::vector<std::pair<int, float>>{{10, 1.0f - fix}})) << run.output;
    EXPECT_EQ(automation(steps[6]), (std::vector<std::pair<int, float>>{{10, fix}})) << run.output;
    // A wheel step is a tenth of the range, with Shift a hundredth; over a
    // switch it drives fully on or off, and is reported even when it stays.
    const auto wheel = automation(steps[7]);
    ASSERT_EQ(wheel.size(), 1u) << run.output;
    EXPECT_EQ(wheel[0].first, 1);
    EXPECT_NEAR(wheel[0].second, std::min(rate + 0.1f, 1.0f), 1e-5f);
    const auto shiftWheel = automation(steps[8]);
    ASSERT_EQ(shiftWheel.size(), 1u) << run.output;
    EXPECT_EQ(shiftWheel[0].first, 2);
    EXPECT_NEAR(shiftWheel[0].second, std::min(random + 0.01f, 1.0f), 1e-5f);
    EXPECT_EQ(automation(steps[9]), (std::vector<std::pair<int, float>>{{11, 1.0f}})) << run.output;
    EXPECT_EQ(automation(steps[10]), (std::vector<std::pair<int, float>>{{11, 1.0f}})) << run.output;
    EXPECT_EQ(automation(steps[11]), (std::vector<std::pair<int, float>>{{11, 0.0f}})) << run.output;
    // Keys and the middle button move nothing.
    for (int step : {12, 13, 14}) EXPECT_TRUE(automation(steps[step]).empty()) << step << "\n" << run.output;

    const Picture shown = readPng(picture("editor.png"));
    EXPECT_EQ(shown.width, 675);
    EXPECT_EQ(shown.height, 399);
    EXPECT_NE(readPng(picture("editor-changed.png")).rgb, shown.rgb);
}

TEST_F(VexmoraEditorTest, MenusOpenAtTheirPlacesAndChooseEntries)
{
    const int presetsY = entryY(kMenuCornerY, kPresetsRow, 1);
    const ToolRun look = edit({"--click", point(kMenuButtonX, kMenuButtonY), "--shot", picture("command-menu.png"),
                               "--click", point(kMenuCornerX + 30, presetsY), "--shot", picture("programs-menu.png"),
                               "--key", "Escape",
                               "--click", point(300, sliderY(3)) + ",3", "--shot", picture("learn-menu.png"),
                               "--key", "Escape"});
    ASSERT_EQ(look.exitCode, 0) << look.errors << look.output;
    auto steps = linesByStep(look.output);
    for (int step = 1; step <= 8; ++step) EXPECT_TRUE(automation(steps[step]).empty()) << look.output;

    const std::vector<PopupArea> command = popups(steps[2]);
    ASSERT_EQ(command.size(), 1u) << look.output;
    EXPECT_EQ(command[0].x, kMenuCornerX);
    EXPECT_EQ(command[0].y, kMenuCornerY);
    EXPECT_EQ(command[0].height, entryY(0, 9, 1) - kMenuRowHeight / 2 + kMenuInset);

    // The programs open beside "Presets" in four columns of 32, reaching
    // past the editor's bottom edge.
    const std::vector<PopupArea> programs = popups(steps[4]);
    ASSERT_EQ(programs.size(), 2u) << look.output;
    const PopupArea& presets = programs[1];
    EXPECT_EQ(presets.x, command[0].x + command[0].width - 1);
    EXPECT_EQ(presets.height, 2 * kMenuInset + 32 * kMenuRowHeight);
    EXPECT_GE(presets.width, 4 * 80);
    const Picture programsPicture = readPng(picture("programs-menu.png"));
    EXPECT_EQ(programsPicture.height, presets.y + presets.height);

    const std::vector<PopupArea> learn = popups(steps[7]);
    ASSERT_EQ(learn.size(), 1u) << look.output;
    EXPECT_EQ(learn[0].x, 300);
    EXPECT_EQ(learn[0].height, 2 * kMenuInset + kMenuRowHeight);  // "MidiLearn" alone

    // Choices: the fifth program, then "MidiLearn" on parameter 3.
    const int column = presets.x + 20;
    const ToolRun choose = edit({"--click", point(kMenuButtonX, kMenuButtonY),
                                 "--click", point(kMenuCornerX + 30, presetsY),
                                 "--click", point(column, entryY(presets.y, 4)),
                                 "--click", point(300, sliderY(3)) + ",3",
                                 "--click", point(320, entryY(learn[0].y, 0))});
    ASSERT_EQ(choose.exitCode, 0) << choose.errors << choose.output;
    steps = linesByStep(choose.output);
    EXPECT_EQ(automation(steps[3]), (std::vector<std::pair<int, float>>{{16, 4.0f}})) << choose.output;
    EXPECT_EQ(automation(steps[5]), (std::vector<std::pair<int, float>>{{23, 3.0f}})) << choose.output;
}

TEST_F(VexmoraEditorTest, TheAboutViewTakesEveryClickUntilClickedAway)
{
    const ToolRun run = edit({"--click", point(kMenuButtonX, kMenuButtonY),
                              "--click", point(kMenuCornerX + 30, entryY(kMenuCornerY, kAboutRow)),
                              "--shot", picture("about.png"),
                              "--click", point(300, kAboutBottom + 2),
                              "--click", point(kMenuButtonX, kMenuButtonY),
                              "--shot", picture("after-about.png"),
                              "--click", point(300, sliderY(9))});
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    auto steps = linesByStep(run.output);
    EXPECT_EQ(automation(steps[2]), (std::vector<std::pair<int, float>>{{15, 0.0f}})) << run.output;
    // Slider 9's visible part below the view does not answer; a click on
    // the menu button under the view only hides the view.
    EXPECT_TRUE(automation(steps[4]).empty()) << run.output;
    EXPECT_EQ(automation(steps[5]), (std::vector<std::pair<int, float>>{{14, 1.0f}})) << run.output;
    EXPECT_TRUE(popups(steps[6]).empty()) << run.output;
    // Then the controls answer again.
    const auto slider = automation(steps[7]);
    ASSERT_EQ(slider.size(), 1u) << run.output;
    EXPECT_EQ(slider[0].first, 9);

    // The version line in yellow over the picture.
    const Picture about = readPng(picture("about.png"));
    ASSERT_EQ(about.width, 675);
    int yellow = 0;
    for (int y = 238; y < 252; ++y)
        for (int x = 54; x < 200; ++x) {
            const std::vector<int> pixel = about.at(x, y);
            yellow += pixel[0] > 200 && pixel[1] > 200 && pixel[2] < 80;
        }
    EXPECT_GT(yellow, 30);
    EXPECT_NE(readPng(picture("after-about.png")).rgb, about.rgb);
}

TEST_F(VexmoraEditorTest, AtTwiceTheSizeEverythingLiesTwiceAsFar)
{
    // Every place of the normal size, doubled.
    const auto twice = [](int x, int y) { return point(2 * x, 2 * y); };
    const ToolRun run = edit({"--shot", picture("editor-2x.png"),
                              "--drag", twice(handleX(initialValue(0)), sliderY(0)) + "," + twice(700, sliderY(0)),
                              "--click", twice(kFixX, kSwitchY),
                              "--click", twice(kMenuButtonX, kMenuButtonY), "--shot", picture("command-menu-2x.png"),
                              "--key", "Escape"},
                             "VEXMORA_SCALE=2");
    ASSERT_EQ(run.exitCode, 0) << run.errors << run.output;
    EXPECT_NE(run.output.find("editor 1350x798"), std::string::npos) << run.output;
    auto steps = linesByStep(run.output);
    const std::vector<float> dragged = valuesOf(automation(steps[2]), 0);
    ASSERT_FALSE(dragged.empty()) << run.output;
    EXPECT_FLOAT_EQ(dragged.back(), 1.0f);
    EXPECT_EQ(automation(steps[3]), (std::vector<std::pair<int, float>>{{10, 1.0f - initialValue(10)}}))
        << run.output;
    const std::vector<PopupArea> command = popups(steps[5]);
    ASSERT_EQ(command.size(), 1u) << run.output;
    EXPECT_EQ(command[0].x, 2 * kMenuCornerX);
    EXPECT_EQ(command[0].y, 2 * kMenuCornerY);
    EXPECT_EQ(command[0].height, 2 * (entryY(0, 9, 1) - kMenuRowHeight / 2 + kMenuInset) - 2) << "hairlines stay";
    const Picture shown = readPng(picture("editor-2x.png"));
    EXPECT_EQ(shown.width, 1350);
    EXPECT_EQ(shown.height, 798);
}

}  // namespace
