// The learn overlays: presses that pass through to the controls, the learn
// menu of a right press, wheel steps, and the keyboard that moves nothing.
#include <initializer_list>

#include "editor/midi_learn_view.h"
#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor_fixture.h"
#include "platform/gui/controls.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"

namespace {

// Scripts presses, wheel steps and keys on a headless screen, then compares what the controller
// recorded with what the panel shows. Traffic runs both ways: play() works through the queued
// input and the resulting reports are collected, and emptied, by takeAutomation(), while
// effectSets() and effectLearns() play the effect's part. A choice in the learn menu is just a
// request, so a test has to follow it with effectLearns() before the panel can show a waiting or
// learned controller.
constexpr CPoint kOnMix{200, 135};
constexpr CPoint kOnFix{19, 65};

class LearnOverlayTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
        // Drops whatever opening the editor reported, so the exact comparisons in the tests see
        // nothing but their own input.
        takeAutomation();
    }

    // Where the learn menu of a right press at where lies with these entries.
    static MenuLayout learnMenuLayout(CPoint where, std::initializer_list<const char*> entries)
    {
        // A throwaway menu with the expected entries, laid out the way the real one should be, so
        // that a test knows the cells to click before any menu is open.
        COptionMenu menu({where.x, where.y, where.x + 1, where.y + 1}, nullptr, 0, nullptr, nullptr, 0x1601);
        for (const char* entry : entries) menu.addEntry(entry);
        // The corner lies one pixel below the press: for {200, 135} it is {200, 136}.
        return layoutMenu(menu, {where.x, where.y + 1});
    }

    bool wheel(CPoint where, float distance, long modifiers = 0)
    {
        // onWheel() takes a distance but no position, so the pointer and its modifiers must be set
        // first.
        headlessScreen().setPointer(where, modifiers);
        return editor().onWheel(distance);
    }

    // The effect's learn state changed, and it tells the editor.
    void effectLearns(int parameter, std::int32_t learned, std::int32_t waiting)
    {
        // Both fields must be set before the refresh, because that call passes no values. A
        // learned number of 0 stands for no controller, and waiting -1 for no parameter waiting.
        controller.controllers[std::size_t(parameter)] = learned;
        controller.learnTarget = waiting;
        editor().refreshLearnViews();
        idle();
    }
};

TEST_F(LearnOverlayTest, TheLearnMenuArmsAParameterWhoseNextControllerIsLearned)
{
    const float mix = control(kMix).getValue();
    const MenuLayout menu = learnMenuLayout(kOnMix, {"MidiLearn"});
    headlessScreen().click(kOnMix, kRButton);
    // Both clicks are queued and run by play(): the right one opens the menu, and this one hits
    // the cell worked out beforehand.
    headlessScreen().click(centreOf(menu.cells[0]));
    play();
    ASSERT_EQ(headlessScreen().popups().size(), 1u);
    EXPECT_EQ(headlessScreen().popups()[0].area, menu.area) << "one entry, \"MidiLearn\"";
    // The request is the parameter's index sent as a value at kLearnIndex, so Mix, index 3, sends
    // 3.0.
    EXPECT_EQ(takeAutomation(), (Automation{{kLearnIndex, 3.0f}}));
    effectLearns(kMix, 0, kMix);
    EXPECT_EQ(control(kMix).getValue(), mix) << "a right press never moves the control";
    EXPECT_EQ(frame().getNbViews(), kFrameViews) << "the menu is gone from the frame";
    auto& slider = static_cast<ParameterSlider&>(control(kMix));
    EXPECT_TRUE(slider.isWaitingForController());
    EXPECT_EQ(slider.learnText(), "LEARN");
    EXPECT_EQ(shown(61, 130), kPanelAccent.pixel()) << "the waiting row is outlined";
    EXPECT_FALSE(static_cast<ParameterSlider&>(control(kRate)).isWaitingForController());

    // The next controller, 21 at 127, is learned and moves the parameter.
    effectSets(kMix, 1.0f);
    // The value was set just before without an idle; the one that ends effectLearns() brings both
    // the value and the learned number to the panel.
    effectLearns(kMix, 21, -1);
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kMix).learnView->getController(), 21);
    EXPECT_EQ(control(kMix).getValue(), 1.0f) << "the learning message moves it at once";
    EXPECT_FALSE(slider.isWaitingForController());
    EXPECT_EQ(slider.learnText(), "CC 21");
    EXPECT_NE(shown(61, 130), kPanelAccent.pixel());
}

TEST_F(LearnOverlayTest, WithAControllerTheMenuOffersANewLearnOrForgettingIt)
{
    effectLearns(kMix, 21, -1);
    const MenuLayout menu = learnMenuLayout(kOnMix, {"MidiLearn New", "Forget CC 21"});

    // Closed without a choice: nothing is sent.
    headlessScreen().click(kOnMix, kRButton);
    // This point is outside the menu and over no control, so the click dismisses the menu without
    // moving anything.
    headlessScreen().click({5, 390});
    play();
    ASSERT_EQ(headlessScreen().popups().size(), 1u);
    EXPECT_EQ(headlessScreen().popups()[0].area, menu.area) << "\"MidiLearn New\" and \"Forget CC 21\"";
    EXPECT_TRUE(takeAutomation().empty());

    // Learning sends the parameter's index and forgetting sends the index plus 1000: for Mix, 3
    // and 1003.
    const struct {
        int entry;
        float sent;
    } cases[] = {{0, 3.0f}, {1, 1003.0f}};
    // No answer from the effect is played between the passes, so Mix still has controller 21 and
    // the same two-entry layout fits both.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        headlessScreen().click(kOnMix, kRButton);
        headlessScreen().click(centreOf(menu.cells[std::size_t(c.entry)]));
        play();
        EXPECT_EQ(takeAutomation(), (Automation{{kLearnIndex, c.sent}}));
    }
    // Forgotten, and the new learn stays pending.
    effectLearns(kMix, 0, kMix);
    EXPECT_EQ(EditorTestPeer(editor()).controlRecord(kMix).learnView->getController(), 0);
    EXPECT_EQ(static_cast<ParameterSlider&>(control(kMix)).learnText(), "LEARN");
}

TEST_F(LearnOverlayTest, TheSwitchesTagsTellWhichWaitsAndWhatEachLearned)
{
    PanelText& fix = *EditorTestPeer(editor()).getSwitchCaption(kFix);
    PanelText& gating = *EditorTestPeer(editor()).getSwitchCaption(kGating);
    EXPECT_EQ(fix.getText(), "");
    headlessScreen().click(kOnFix, kRButton);
    headlessScreen().click(centreOf(learnMenuLayout(kOnFix, {"MidiLearn"}).cells[0]));
    play();
    EXPECT_EQ(takeAutomation(), (Automation{{kLearnIndex, float(kFix)}}));
    effectLearns(kFix, 0, kFix);
    // The tag holds the switch's name and its state on two lines, and stays empty while the switch
    // neither waits nor has a controller.
    EXPECT_EQ(fix.getText(), "Fix\nLEARN");
    EXPECT_EQ(fix.getColor(), kPanelAccent);
    EXPECT_EQ(gating.getText(), "");
    // One refresh has to update two tags: Fix gets its controller while the wait passes to Gating.
    effectLearns(kFix, 30, kGating);
    EXPECT_EQ(fix.getText(), "Fix\nCC 30");
    EXPECT_EQ(gating.getText(), "Gating\nLEARN");
    effectLearns(kFix, 0, kGating);
    EXPECT_EQ(fix.getText(), "") << "forgotten";
}

TEST_F(LearnOverlayTest, LeftPressesPassThroughMiddleOnesDoNothingRightOnesOpenTheMenu)
{
    const float mix = control(kMix).getValue();
    // One press goes to a slider and one to a switch, as the two kinds of control answer a left
    // press differently.
    clickAndHold(kOnMix, kMButton);
    clickAndHold(kOnFix, kMButton);
    play();
    EXPECT_TRUE(takeAutomation().empty());
    EXPECT_TRUE(headlessScreen().popups().empty());
    EXPECT_EQ(control(kMix).getValue(), mix);

    clickAndHold(kOnFix);
    headlessScreen().click(kOnFix, kRButton);  // the learn menu, closed by the script's end
    play();
    // A single report shows that the left press switched Fix on and that the right press after it
    // sent nothing.
    EXPECT_EQ(takeAutomation(), (Automation{{kFix, 1.0f}}));
    EXPECT_EQ(headlessScreen().popups().size(), 1u);
    EXPECT_EQ(control(kFix).getValue(), 1.0f);

    // A drag on the slider reports while it moves, under the slider's tag;
    // Control with the press sets the default, 0.5.
    headlessScreen().press({100, 135});
    headlessScreen().move({100, 135});
    headlessScreen().move({400, 135});
    headlessScreen().release({400, 135});
    play();
    const Automation dragged = takeAutomation();
    ASSERT_FALSE(dragged.empty());
    for (const auto& [tag, value] : dragged) EXPECT_EQ(tag, kMix);
    // The last report, the control and the controller's stored value must agree, or the panel
    // would show something other than what the effect was told.
    EXPECT_EQ(dragged.back().second, control(kMix).getValue());
    EXPECT_EQ(controller.values[kMix], control(kMix).getValue());

    // Button and modifier share one mask. Exactly one report is expected, so a value taken from
    // the press position must not be sent ahead of the default.
    clickAndHold({500, 135}, kLButton | kControl);
    play();
    EXPECT_EQ(takeAutomation(), (Automation{{kMix, 0.5f}}));
}

TEST_F(LearnOverlayTest, WheelStepsMoveTheControlAndAreReportedEvenAtTheEnds)
{
    // A slider moves by 0.1 per unit of distance, or 0.01 with Shift, and stops at 0 and 1: 0.5 by
    // -2 gives 0.3, and 0.95 by 1 gives 1.0. A switch goes to the end the sign points to, and
    // Shift does not shrink that step.
    const struct {
        int parameter;
        CPoint where;
        float start, distance;
        long modifiers;
        float expected;
    } cases[] = {
        {kMix, kOnMix, 0.95f, 1.0f, 0, 1.0f},       {kMix, kOnMix, 1.0f, 1.0f, 0, 1.0f},
        {kMix, kOnMix, 0.5f, 1.0f, kShift, 0.51f},  {kMix, kOnMix, 0.05f, -1.0f, 0, 0.0f},
        {kMix, kOnMix, 0.5f, -2.0f, 0, 0.3f},       {kFix, kOnFix, 0.0f, 1.0f, 0, 1.0f},
        {kFix, kOnFix, 1.0f, 1.0f, 0, 1.0f},        {kFix, kOnFix, 1.0f, -1.0f, 0, 0.0f},
        {kFix, kOnFix, 0.0f, 1.0f, kShift, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.parameter << " from " << c.start << " by " << c.distance);
        // The start value comes from the effect's side and needs the idle to reach the control
        // before the wheel moves it. Neither may add a report, since exactly one is expected
        // below.
        effectSets(c.parameter, c.start);
        idle();
        EXPECT_TRUE(wheel(c.where, c.distance, c.modifiers));
        const Automation reported = takeAutomation();
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0].first, c.parameter);
        EXPECT_NEAR(reported[0].second, c.expected, 1e-6f);
        EXPECT_NEAR(control(c.parameter).getValue(), c.expected, 1e-6f);
        EXPECT_NEAR(controller.values[std::size_t(c.parameter)], c.expected, 1e-6f);
    }
    EXPECT_FALSE(wheel({5, 390}, 1.0f)) << "no control under the pointer";
    EXPECT_TRUE(takeAutomation().empty());
}

TEST_F(LearnOverlayTest, TheKeyboardMovesNothing)
{
    const float mix = control(kMix).getValue();
    EXPECT_FALSE(editor().onKeyDown('+', 0, 0));
    for (int key : {int('+'), int('-'), int(' '), kEscapeKey}) headlessScreen().key(key);
    // The pointer rests on Mix by the time play() delivers the queued keys, so a control that took
    // keys by hovering would be noticed.
    headlessScreen().setPointer(kOnMix);
    play();
    EXPECT_TRUE(takeAutomation().empty());
    EXPECT_EQ(control(kMix).getValue(), mix);
}

}  // namespace
