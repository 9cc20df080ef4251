// The menu button's menus: their entries, marks and columns, the values
// their choices send, and the about view they show.
#include <algorithm>
#include <string>

#include "editor/about_view.h"
#include "editor/panel_text.h"
#include "editor_fixture.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "platform/message_answer.h"
#include "tests/support/editor_test_peer.h"

namespace {

// Works the command menu and its submenus with scripted pointer events and checks what reaches the
// host, the message boxes and the about view. Events are queued first and run by play, so a
// click's place must be known before its pop-up exists; layoutMenu computes it from the menu and
// the pop-up's corner. A choice travels as automation on the menu's index with the entry number as
// value. takeAutomation empties the recorded list as it answers, so a test calls it to drop what
// earlier steps sent before it checks its own.
constexpr CRect kMenuButton{11, 0, 40, 21};
constexpr CPoint kMenuCorner{11, 21};  // the command menu's pop-up opens below the button

// Places in the command menu, counted from 0. Entries 1 to 4 have no name here because the tests
// loop over them: they are the commands that ask a question.
enum CommandEntry { kAboutEntry = 0, kVolumeEntry = 5, kAutoGlideEntry = 6, kSeparatorEntry = 7, kPresetsEntry = 8 };

class EditorMenusTest : public EditorTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up before the editor can open. Anything recorded while
        // opening is dropped, so a test starts with an empty list.
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
        takeAutomation();
    }

    CRect commandCell(int entry) const { return layoutMenu(*EditorTestPeer(editor()).getCommandMenu(), kMenuCorner).cells[entry]; }

    // Opens the command menu and hovers entry, so that its submenu opens;
    // answers where the submenu's pop-up lies.
    CRect submenuArea(int entry)
    {
        headlessScreen().click(centreOf(kMenuButton));
        headlessScreen().move(centreOf(commandCell(entry)), 0);
        play();  // the script runs out with the pop-ups open: Escape closes them
        // The command menu is the first pop-up and the submenu the last. With fewer than two the
        // submenu did not open, and the empty rectangle tells the caller so.
        const auto& popups = headlessScreen().popups();
        return popups.size() >= 2 ? popups.back().area : CRect{};
    }

    void chooseFromSubmenu(int entry, COptionMenu& submenu, int choice)
    {
        // The menu is worked twice. The first pass only finds where the submenu opens, and the
        // second repeats the way there and clicks the choice, whose cell can now be computed from
        // that corner.
        const CRect area = submenuArea(entry);
        headlessScreen().click(centreOf(kMenuButton));
        headlessScreen().move(centreOf(commandCell(entry)), 0);
        headlessScreen().click(centreOf(layoutMenu(submenu, {area.left, area.top}).cells[choice]));
        play();
    }

    void chooseCommand(int entry)
    {
        // One pass is enough here, since the command menu opens at a fixed corner and its cells
        // are known beforehand.
        headlessScreen().click(centreOf(kMenuButton));
        headlessScreen().click(centreOf(commandCell(entry)));
        play();
    }
};

TEST_F(EditorMenusTest, MenusHoldTheirEntriesStylesAndMarks)
{
    COptionMenu& command = *EditorTestPeer(editor()).getCommandMenu();
    const char* const expected[] = {"About",  "Default",   "MidiForget", "LoadFactory", "SavePresets",
                                    "Volume", "AutoGlide", "-",          "Presets"};
    ASSERT_EQ(command.getNbEntries(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_STREQ(command.getEntry(i), expected[i]) << i;
    EXPECT_TRUE(command.isSeparator(kSeparatorEntry));
    EXPECT_EQ(command.getSubMenu(kVolumeEntry), EditorTestPeer(editor()).getVolumeMenu());
    EXPECT_EQ(command.getSubMenu(kAutoGlideEntry), EditorTestPeer(editor()).getAutoGlideMenu());
    EXPECT_EQ(command.getSubMenu(kPresetsEntry), EditorTestPeer(editor()).getPresetsMenu());
    EXPECT_EQ(command.getStyle(), 0x1A00);
    EXPECT_FALSE(command.isCheckEntry(0));

    const struct {
        COptionMenu* menu;
        long tag;
        std::vector<std::string> entries;
    } submenus[] = {{EditorTestPeer(editor()).getVolumeMenu(), kVolumeMenuIndex, {"High", "Normal", "Soft"}},
                    {EditorTestPeer(editor()).getAutoGlideMenu(), kAutoGlideIndex, {"Off", "On"}}};
    for (const auto& s : submenus) {
        SCOPED_TRACE(s.tag);
        EXPECT_EQ(s.menu->getTag(), s.tag);
        EXPECT_EQ(s.menu->getStyle(), 0x1E00);
        EXPECT_EQ(s.menu->getViewSize(), kMenuButton);
        ASSERT_EQ(s.menu->getNbEntries(), long(s.entries.size()));
        for (std::size_t i = 0; i < s.entries.size(); ++i) EXPECT_EQ(s.menu->getEntry(long(i)), s.entries[i]);
        EXPECT_TRUE(s.menu->isCheckEntry(0)) << "the effect answers 0 for both indices";
        EXPECT_EQ(s.menu->getSubMenu(0), nullptr);
        EXPECT_EQ(s.menu->getFrame(), nullptr) << "submenus are never placed in the frame";
    }

    COptionMenu& presets = *EditorTestPeer(editor()).getPresetsMenu();
    EXPECT_EQ(presets.getTag(), kPresetsIndex);
    EXPECT_EQ(presets.getStyle(), 0x1E00);
    ASSERT_EQ(presets.getNbEntries(), 128);
    EXPECT_EQ(presets.getNbItemsPerColumn(), 32);
    for (int i : {0, 31, 32, 127}) EXPECT_EQ(presets.getEntry(i), programText(i));
    EXPECT_TRUE(presets.isCheckEntry(0));
    controller.program = 41;
    editor().showCurrentProgram();
    idle();
    EXPECT_TRUE(presets.isCheckEntry(41));
    EXPECT_FALSE(presets.isCheckEntry(0));
}

TEST_F(EditorMenusTest, TheProgramsMenuOpensInFourColumnsAndSelectsTheChosenProgram)
{
    COptionMenu& presets = *EditorTestPeer(editor()).getPresetsMenu();
    const CRect area = submenuArea(kPresetsEntry);
    const MenuLayout layout = layoutMenu(presets, {area.left, area.top});
    EXPECT_EQ(layout.area, area);
    EXPECT_EQ(layout.cells[0].left, layout.cells[31].left);
    EXPECT_LT(layout.cells[31].left, layout.cells[32].left);
    EXPECT_LT(layout.cells[64].left, layout.cells[96].left);
    EXPECT_EQ(layout.cells[96].left, layout.cells[127].left);
    EXPECT_GT(area.bottom, 399) << "the pop-up reaches past the editor";
    takeAutomation();

    chooseFromSubmenu(kPresetsEntry, presets, 70);
    EXPECT_EQ(takeAutomation(), (Automation{{kPresetsIndex, 70.0f}}));
    EXPECT_EQ(controller.program, 70) << "chosen";
    EXPECT_TRUE(presets.isCheckEntry(70));
    EXPECT_EQ(EditorTestPeer(editor()).getProgramName()->getText(), presets.getEntry(70)) << "the panel names it";
}

TEST_F(EditorMenusTest, VolumeAndAutoGlideChoicesTravelAsTheirEntryIndex)
{
    chooseFromSubmenu(kVolumeEntry, *EditorTestPeer(editor()).getVolumeMenu(), 2);
    chooseFromSubmenu(kAutoGlideEntry, *EditorTestPeer(editor()).getAutoGlideMenu(), 1);
    EXPECT_EQ(takeAutomation(), (Automation{{kVolumeMenuIndex, 2.0f}, {kAutoGlideIndex, 1.0f}}));
    EXPECT_TRUE(EditorTestPeer(editor()).getVolumeMenu()->isCheckEntry(2));
}

TEST_F(EditorMenusTest, CommandsTravelAsTheirEntryIndexAndAskTheirQuestion)
{
    for (int entry = 1; entry <= 4; ++entry) {
        SCOPED_TRACE(entry);
        controller.forgetCalls();
        chooseCommand(entry);
        EXPECT_EQ(takeAutomation(), (Automation{{kCommandIndex, float(entry)}}));
        // The effect asks its question inside that call: over the editor window.
        const auto command = std::find_if(controller.calls.begin(), controller.calls.end(), [](const ControllerCall& c) {
            return c.kind == ControllerCall::automate && c.index == kCommandIndex;
        });
        ASSERT_NE(command, controller.calls.end());
        EXPECT_NE(command->messageOwner, 0u);
        EXPECT_EQ(command->messageOwner, frame().backend().nativeWindow());
        EXPECT_FALSE(frame().isChild(EditorTestPeer(editor()).getAboutView()));
    }
    EXPECT_EQ(MessageOwner::window(), 0u) << "outside the editor's calls, a box of no window";
}

TEST_F(EditorMenusTest, AboutIsModalUntilAClickOnItHidesIt)
{
    const Framebuffer before = headlessScreen().window();
    const float mix = control(kMix).getValue();
    chooseCommand(kAboutEntry);
    EXPECT_EQ(takeAutomation(), (Automation{{kCommandIndex, 0.0f}}));
    AboutView* about = EditorTestPeer(editor()).getAboutView();
    ASSERT_TRUE(frame().isChild(about));
    EXPECT_EQ(frame().getModalView(), about);
    // The picture covers the upper 363 rows; below them the skin stays.
    const CBitmap picture(178);
    for (int y : {0, 120, 362})
        for (int x : {0, 337, 674}) EXPECT_EQ(shown(x, y), picture.pixels().pixel(x, y)) << x << "," << y;
    for (int x : {0, 337, 674}) EXPECT_EQ(shown(x, 380), before.pixel(x, 380));
    // The version line in yellow.
    int yellow = 0;
    for (int y = 238; y < 252; ++y)
        for (int x = 54; x < 200; ++x) yellow += shown(x, y) == CColor{244, 243, 4}.pixel();
    EXPECT_GT(yellow, 20);

    // Slider 9's visible part below the view takes no click.
    const float dry = control(kDry).getValue();
    clickAndHold({400, 364});
    play();
    EXPECT_EQ(control(kDry).getValue(), dry);
    EXPECT_TRUE(takeAutomation().empty());
    EXPECT_EQ(frame().getModalView(), about);

    // Automation meanwhile moves a slider; it shows once the view is gone. A
    // click on the switch under the view is the view's, not the switch's.
    effectSets(kMix, 1.0f);
    const float fix = control(kFix).getValue();
    clickAndHold(centreOf(control(kFix).getViewSize()));
    play();
    EXPECT_EQ(control(kFix).getValue(), fix);
    EXPECT_EQ(takeAutomation(), (Automation{{kAboutIndex, 1.0f}}));
    EXPECT_FALSE(frame().isChild(about));
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_NE(shown(500, 135), before.pixel(500, 135)) << "slider 3's handle moved to the right end";
    effectSets(kMix, mix);
    idle();
    EXPECT_TRUE(headlessScreen().window().data() == before.data()) << "everything the view covered is drawn again";

    // Shown again, and hidden by a press that is dragged off it before release.
    chooseCommand(kAboutEntry);
    ASSERT_EQ(frame().getModalView(), about);
    headlessScreen().press({300, 200});
    headlessScreen().move({300, 200});
    headlessScreen().move({300, 390});
    headlessScreen().release({300, 390});
    play();
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_EQ(takeAutomation(), (Automation{{kCommandIndex, 0.0f}, {kAboutIndex, 1.0f}, {kAboutIndex, 0.0f}}));
    EXPECT_EQ(controller.count(ControllerCall::beginEdit), controller.count(ControllerCall::endEdit))
        << "every gesture begun on the view is ended, though the view left the frame";
}

}  // namespace

// The editor handles a press at its next idle, when a quick click may
// already be released: the click still toggles, opens and hides.
TEST_F(EditorMenusTest, QuickClicksReleasedBeforeTheEditorLooksStillCount)
{
    takeAutomation();
    // Unlike clickAndHold, tap puts the release right behind the press, so the button is already
    // up when the editor looks.
    headlessScreen().tap(centreOf(control(kFix).getViewSize()));
    play();
    EXPECT_EQ(takeAutomation(), (Automation{{kFix, 1.0f}}));

    headlessScreen().tap(centreOf(control(kMix).getViewSize()), kRButton);
    play();
    EXPECT_EQ(headlessScreen().popups().size(), 1u) << "the learn menu opened";

    chooseCommand(kAboutEntry);
    ASSERT_NE(frame().getModalView(), nullptr);
    // Drops the 0.0 that opening the about view sent on kCommandIndex, leaving the tap's own value
    // for the check below.
    takeAutomation();
    headlessScreen().tap({300, 200});
    play();
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_EQ(takeAutomation(), (Automation{{kAboutIndex, 1.0f}}));
}

// A host may close the window while a command's question waits (a desktop
// delivers its window messages meanwhile, inside the effect's handling of the
// command): nothing touches the views that went with it, the command still
// went out, and the window opens again.
TEST_F(EditorMenusTest, TheWindowClosedWhileAQuestionWaitsTakesNothingWithIt)
{
    for (int entry = 1; entry <= 4; ++entry) {
        SCOPED_TRACE(entry);
        controller.reaction = [this](const ControllerCall& call) {
            if (call.kind == ControllerCall::automate && call.index == kCommandIndex && !editor().isClosed())
                editor().close();
        };
        chooseCommand(entry);
        controller.reaction = nullptr;
        EXPECT_TRUE(editor().isClosed());
        EXPECT_EQ(takeAutomation(), (Automation{{kCommandIndex, float(entry)}}));
        ASSERT_TRUE(openEditor());
        headlessScreen().reset();
        idle();
    }
}
