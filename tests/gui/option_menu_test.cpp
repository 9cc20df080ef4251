/*
 * Plays scripted mouse and key input against pop-up menus on a headless screen and checks what
 * opens, where it opens, what is drawn and what the listener hears. A test first queues its whole
 * script of clicks, moves and keys, then calls play(), and only afterwards reads the listener's
 * changes, the menu's last result and the recorded pop-ups. Click targets come from layoutMenu(),
 * given the corner where the pop-up is expected, so a script can aim at rows before any menu is
 * open. The fixture supplies one root menu with a checked submenu; tests that need other styles or
 * sizes build their own menus. Placement on a screen is also checked as plain arithmetic, without
 * a frame.
 */
#include <algorithm>
#include <optional>

#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "platform/gui/popup_palette.h"
#include "gui_fixture.h"

namespace {

// The root pop-up hangs from this rectangle's lower left corner, {10, 20}; its centre, the usual
// click target, is {25, 10}.
constexpr CRect kButton{10, 0, 40, 20};
constexpr long kPlainMenu = kPopupStyle | kNoTextStyle | kNoDrawStyle;
// The two styles differ in the check flag alone, so a mark that shows in one menu and not in the
// other comes from that flag.
constexpr long kCheckedMenu = kPlainMenu | kCheckStyle;

CPoint centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class OptionMenuTest : public GuiTest {
protected:
    // A command menu as an editor builds one: plain entries, a separator and
    // a checked submenu, the submenu's own listener being the same.
    void SetUp() override
    {
        GuiTest::SetUp();
        menu = new COptionMenu(kButton, &listener, 15, nullptr, nullptr, kPlainMenu);
        // The order fixes the indices used throughout: About 0, Default 1, the separator 2 and,
        // added below, the Volume submenu 3. The text "-" is what makes an entry a separator.
        for (const char* text : {"About", "Default", "-"}) menu->addEntry(text);
        // Tag 25 against the root's 15 lets a test tell which of the two menus reported, as both
        // share one listener.
        submenu = new COptionMenu(kButton, &listener, 25, nullptr, nullptr, kCheckedMenu);
        for (const char* text : {"High", "Normal", "Soft"}) submenu->addEntry(text);
        submenu->setCurrent(0);
        menu->addEntry(submenu, "Volume");
        submenu->forget();  // the menu owns it now
        frame->addView(menu);
        frame->idle();
    }

    // Where the root pop-up lies when no screen edge moves it. It is worked out from the menu's
    // entries, not read from an open window, so it does not hold once a monitor's edge shifts the
    // menu.
    MenuLayout rootLayout() const { return layoutMenu(*menu, {kButton.left, kButton.bottom}); }
    COptionMenu* menu = nullptr;
    // Borrowed: after SetUp the root's entry holds the one reference, so this pointer is good only
    // as long as that entry lives.
    COptionMenu* submenu = nullptr;
};

TEST_F(OptionMenuTest, EntriesSeparatorsAndSubmenusAnswerByIndex)
{
    EXPECT_EQ(menu->getNbEntries(), 4);
    EXPECT_STREQ(menu->getEntry(0), "About");
    EXPECT_TRUE(menu->isSeparator(2));
    EXPECT_FALSE(menu->isSeparator(3));
    EXPECT_EQ(menu->getSubMenu(3), submenu);
    EXPECT_EQ(submenu->getNbReference(), 1);  // the menu's reference only
    // The nearest indices on either side of the valid range 0 to 3.
    for (long outside : {-1L, 4L}) {
        EXPECT_EQ(menu->getEntry(outside), nullptr);
        EXPECT_EQ(menu->getSubMenu(outside), nullptr);
        EXPECT_FALSE(menu->setEntry(outside, "x"));
        EXPECT_FALSE(menu->setCurrent(outside));
    }
    // A menu inside itself would be a cycle, so it is refused like the two null entries below; the
    // count of 4 afterwards shows that none of them left an entry behind.
    EXPECT_FALSE(menu->addEntry(menu, "Itself"));
    // The casts choose the overload, since a bare nullptr converts to either pointer type.
    EXPECT_FALSE(menu->addEntry(static_cast<COptionMenu*>(nullptr), "Nothing"));
    EXPECT_FALSE(menu->addEntry(static_cast<const char*>(nullptr)));
    EXPECT_EQ(menu->getNbEntries(), 4);
    EXPECT_TRUE(menu->setEntry(1, "Defaults"));
    EXPECT_STREQ(menu->getEntry(1), "Defaults");
}

TEST_F(OptionMenuTest, CheckStylesMarkTheCurrentEntryOrEachToggledOne)
{
    EXPECT_FALSE(menu->isCheckEntry(0));  // no check style: no marks
    EXPECT_TRUE(submenu->isCheckEntry(0));
    // With the single check style the mark follows the current entry: moving from 0 to 2 clears
    // the one and sets the other.
    submenu->setCurrent(2);
    EXPECT_FALSE(submenu->isCheckEntry(0));
    EXPECT_TRUE(submenu->isCheckEntry(2));

    COptionMenu multiple(kButton, nullptr, 0, nullptr, nullptr, kPopupStyle | kMultipleCheckStyle | kNoDrawStyle);
    multiple.addEntry("A");
    multiple.addEntry("B");
    multiple.setCurrent(1);
    EXPECT_FALSE(multiple.isCheckEntry(1));  // a new menu has no marks, whatever its value
    // Under the multiple style marks are set entry by entry and are independent of the current
    // value, which is still 1 here.
    multiple.checkEntry(0, true);
    EXPECT_TRUE(multiple.isCheckEntry(0));
    EXPECT_FALSE(multiple.isCheckEntry(1));
}

TEST_F(OptionMenuTest, ChoosingAnEntrySetsTheMenusValueAndReportsIt)
{
    headlessScreen().click(centre(kButton));
    // Queued before play() because this click has to arrive while the pop-up opened by the first
    // one is still waiting for input.
    headlessScreen().click(centre(rootLayout().cells[1]));
    play();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].control, menu);
    EXPECT_EQ(listener.changes[0].tag, 15);
    // The value reported is the index of the chosen entry, here 1 for "Default".
    EXPECT_FLOAT_EQ(listener.changes[0].value, 1.0f);
    EXPECT_EQ(menu->getLastMenu(), menu);
    EXPECT_EQ(menu->getLastResult(), 1);
    ASSERT_EQ(headlessScreen().popups().size(), 1u);
    // A closed pop-up stays in the record, so its area and pixels can still be examined after
    // play().
    EXPECT_FALSE(headlessScreen().popups()[0].open);
    // The window shows again what the pop-up covered, for windowing systems
    // that keep no copy of it.
    const CRect covered = headlessScreen().popups()[0].area.intersection(kFrameRect);
    const std::vector<CRect>& presented = headlessScreen().presented();
    // The intersection equals covered only if r contains all of it, so one presented rectangle
    // must span the whole area; several partial ones would not pass.
    EXPECT_TRUE(std::any_of(presented.begin(), presented.end(),
                            [&](const CRect& r) { return r.intersection(covered) == covered; }));
}

TEST_F(OptionMenuTest, HoveringASubmenuOpensItAndItsChoiceReportsTheSubmenu)
{
    headlessScreen().click(centre(kButton), kRButton);  // the right button opens it too
    headlessScreen().move(centre(rootLayout().cells[3]), 0);
    play();  // the script runs out with the pop-ups open: Escape closes them
    ASSERT_EQ(headlessScreen().popups().size(), 2u);
    const CRect submenuArea = headlessScreen().popups()[1].area;
    // The slack of 2 lets the submenu overlap the root's border instead of starting exactly at its
    // right edge.
    EXPECT_GE(submenuArea.left, rootLayout().area.right - 2);  // beside the menu
    EXPECT_TRUE(listener.changes.empty());

    // The submenu's corner is known only once it has opened, so the first run serves to find it
    // and the second run aims at its rows.
    const MenuLayout inner = layoutMenu(*submenu, {submenuArea.left, submenuArea.top});
    headlessScreen().click(centre(kButton));
    headlessScreen().move(centre(rootLayout().cells[3]), 0);
    headlessScreen().click(centre(inner.cells[2]));
    play();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].control, submenu);
    EXPECT_EQ(listener.changes[0].tag, 25);
    EXPECT_FLOAT_EQ(listener.changes[0].value, 2.0f);
    // The root is asked, though the choice fell in the submenu: it names the menu that was used,
    // and the result is the index within that one.
    EXPECT_EQ(menu->getLastMenu(), submenu);
    EXPECT_EQ(menu->getLastResult(), 2);
    EXPECT_EQ(menu->getCurrent(), 0);  // the root keeps its own value
    EXPECT_TRUE(submenu->isCheckEntry(2));
}

TEST_F(OptionMenuTest, ClosingWithoutAChoiceSendsNothing)
{
    struct Case {
        const char* name;
        // A plain function pointer, so the scripts capture nothing and get the layout as an
        // argument.
        void (*script)(const MenuLayout& layout);
    };
    const Case cases[] = {
        {"press outside", [](const MenuLayout& layout) { headlessScreen().click({layout.area.right + 20, 150}); }},
        {"Escape", [](const MenuLayout&) { headlessScreen().key(kEscapeKey); }},
        {"other keys, then the script ends",
         [](const MenuLayout&) {
             headlessScreen().key('a');
             headlessScreen().key('\r');
         }},
        {"separator and border, then the script ends",
         [](const MenuLayout& layout) {
             headlessScreen().click(centre(layout.cells[2]));
             // The area's top left pixel belongs to the border, not to a cell. Neither this press
             // nor the one on the separator may count as a choice.
             headlessScreen().click({layout.area.left, layout.area.top});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headlessScreen().click(centre(kButton));
        c.script(rootLayout());
        play();
        EXPECT_TRUE(listener.changes.empty());
        EXPECT_EQ(menu->getLastMenu(), nullptr);
        // -1 stands for no choice, because 0 is a valid entry index.
        EXPECT_EQ(menu->getLastResult(), -1);
        EXPECT_FALSE(headlessScreen().popups().back().open);
    }
}

TEST_F(OptionMenuTest, AMiddlePressAMissingWindowOrAnOversizedMenuOpensNothing)
{
    headlessScreen().click(centre(kButton), kMButton);
    play();
    EXPECT_TRUE(headlessScreen().popups().empty());

    auto* tall = new COptionMenu({100, 0, 120, 20}, &listener, 30, nullptr, nullptr, kPlainMenu);
    // All entries go into one column, as no column count is set, which makes the menu far too tall
    // to open.
    for (int i = 0; i < 500; ++i) tall->addEntry("entry");  // 9000 pixels in one column
    frame->addView(tall);
    headlessScreen().click({110, 10});
    play();
    EXPECT_TRUE(headlessScreen().popups().empty());
    frame->removeView(tall);

    headlessScreen().popupsFail = true;
    headlessScreen().click(centre(kButton));
    // Would choose "About" if a pop-up were there; with the window refused, the press must not
    // reach the listener.
    headlessScreen().click(centre(rootLayout().cells[0]));
    play();
    EXPECT_TRUE(listener.changes.empty());
}

TEST(MenuPlacement, APopupMovesOnlyAsFarAsTheScreensEdgesMakeIt)
{
    constexpr CRect kScreen{0, 0, 1024, 768};
    // Expected corners follow from the sizes: past the bottom, 500 + 400 exceeds 768, so the top
    // becomes 768 - 400 = 368; past the right, 1024 - 300 = 724. A menu larger than the screen
    // would get a negative corner and stops at the screen's left and top instead. An empty screen
    // rectangle sets no limits.
    const struct {
        const char* name;
        CPoint corner;
        int width, height;
        // The right edge a submenu takes when it opens to the left: 850 - 300 gives 550. With 350
        // and a width of 400 the left would be -50, off the screen, so the menu is shifted to 1024
        // - 400 = 624 instead.
        std::optional<int> flipRight;
        CRect screen;
        CPoint expected;
    } cases[] = {
        {"fits", {100, 200}, 300, 400, {}, kScreen, {100, 200}},
        {"past the bottom", {100, 500}, 300, 400, {}, kScreen, {100, 368}},
        {"past the right", {900, 10}, 300, 100, {}, kScreen, {724, 10}},
        {"a submenu past the right opens left of its parent", {900, 10}, 300, 100, 850, kScreen, {550, 10}},
        {"no room on the left either: shifted", {700, 10}, 400, 100, 350, kScreen, {624, 10}},
        {"past the top and the left", {-40, -5}, 300, 100, {}, kScreen, {0, 0}},
        {"taller and wider than the screen: its first rows and columns", {50, 50}, 2000, 900, {}, kScreen, {0, 0}},
        {"a monitor right of another", {1000, 700}, 300, 200, {}, {1024, 0, 2048, 768}, {1024, 568}},
        {"no screen known", {5000, 5000}, 300, 200, {}, {}, {5000, 5000}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitOnScreen(c.width, c.height, c.corner, c.screen, c.flipRight), c.expected) << c.name;
}

TEST_F(OptionMenuTest, NearTheMonitorsCornerTheMenuShiftsUpAndItsSubmenuOpensOnTheLeft)
{
    // The monitor ends just below the button and just right of the menu.
    const CRect natural = rootLayout().area;
    // Cutting 17 pixels off the bottom forces the root up by 17. The 30 pixels left on the right
    // are too few for the submenu, while the space down to -400 gives it room on the left.
    const CRect monitor{-400, -300, natural.right + 30, natural.bottom - 17};
    headlessScreen().monitorArea = monitor;
    headlessScreen().click(centre(kButton));
    const MenuLayout shifted = layoutMenu(*menu, {natural.left, monitor.bottom - natural.height()});
    // Aims at the shifted row; rootLayout() would point 17 pixels too low.
    headlessScreen().move(centre(shifted.cells[3]), 0);
    play();
    ASSERT_EQ(headlessScreen().popups().size(), 2u);
    const CRect root = headlessScreen().popups()[0].area;
    const CRect inner = headlessScreen().popups()[1].area;
    EXPECT_EQ(root, shifted.area);
    EXPECT_EQ(inner.right, root.left + 1) << "on the menu's left, overlapping its border";
    // An area equal to its own intersection with the monitor lies wholly inside it.
    for (const CRect& area : {root, inner}) EXPECT_EQ(area.intersection(monitor), area);

    // Its rows are where they are drawn: a choice there is the submenu's.
    headlessScreen().click(centre(kButton));
    headlessScreen().move(centre(shifted.cells[3]), 0);
    headlessScreen().click(centre(layoutMenu(*submenu, {inner.left, inner.top}).cells[1]));
    play();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].control, submenu);
    EXPECT_FLOAT_EQ(listener.changes[0].value, 1.0f);
}

TEST_F(OptionMenuTest, MultipleCheckChoiceTogglesTheMarkWithoutAListener)
{
    // The learn menu's way: no listener, the mark tells what was chosen.
    auto* learn = new COptionMenu({100, 60, 101, 61}, nullptr, 0, nullptr, nullptr,
                                  kPopupStyle | kMultipleCheckStyle | kNoDrawStyle);
    learn->addEntry("MidiLearn New");
    learn->addEntry("Forget CC 21");
    frame->addView(learn);
    headlessScreen().click({100, 60});
    // The view is a single pixel at {100, 60}, so its pop-up starts at its lower left corner,
    // {100, 61}.
    headlessScreen().click(centre(layoutMenu(*learn, {100, 61}).cells[1]));
    play();
    EXPECT_FALSE(learn->isCheckEntry(0));
    EXPECT_TRUE(learn->isCheckEntry(1));
    EXPECT_EQ(learn->getLastResult(), 1);
    frame->removeView(learn);
}

TEST_F(OptionMenuTest, ColumnsHoldTheirCountAndSitSideBySide)
{
    COptionMenu programs(kButton, nullptr, 16, nullptr, nullptr, kCheckedMenu);
    for (int i = 1; i <= 128; ++i) {
        std::string text = "Program ";
        text += std::to_string(i);
        programs.addEntry(text.c_str());
    }
    programs.setNbItemsPerColumn(32);
    const MenuLayout layout = layoutMenu(programs, {11, 21});
    ASSERT_EQ(layout.cells.size(), 128u);
    for (int column = 0; column < 4; ++column) {
        // Cells run down each column before the next begins: column 2 holds cells 64 to 95.
        const CRect first = layout.cells[std::size_t(column) * 32];
        const CRect last = layout.cells[std::size_t(column) * 32 + 31];
        EXPECT_EQ(first.top, layout.cells[0].top);
        EXPECT_EQ(last.left, first.left);
        // From the first to the last of 32 rows there are 31 steps.
        EXPECT_EQ(last.top, first.top + 31 * kMenuRowHeight);
        if (column > 0) {
            // A cell's right edge is exclusive, so right - 1 is its last pixel and the next column
            // may start directly at right.
            EXPECT_GT(first.left, layout.cells[std::size_t(column - 1) * 32].right - 1);
        }
    }
    // Cell 127 ends the last column and cell 31 the first full one, so together they give the
    // lowest, rightmost pixel the area must contain.
    EXPECT_TRUE(layout.area.contains({layout.cells[127].right - 1, layout.cells[31].bottom - 1}));
    EXPECT_GT(layout.area.height(), kFrameRect.height());  // reaches past a small window
}

TEST_F(OptionMenuTest, PopupShowsMarksArrowsAndTheHighlight)
{
    submenu->setCurrent(1);
    headlessScreen().click(centre(kButton));
    headlessScreen().move(centre(rootLayout().cells[0]), 0);  // lit, then left
    headlessScreen().move(centre(rootLayout().cells[3]), 0);
    play();
    ASSERT_EQ(headlessScreen().popups().size(), 2u);
    const HeadlessPopup& root = headlessScreen().popups()[0];
    const HeadlessPopup& inner = headlessScreen().popups()[1];
    // Counts the pixels of exactly one colour. The rectangle comes in screen coordinates and is
    // moved by the pop-up's corner, as its pixels start at 0, 0. The checks ask for more than 5
    // matches, which proves that something was drawn without fixing its shape.
    const auto inkIn = [](const HeadlessPopup& popup, CRect r, std::uint32_t ink) {
        r = r.offset(-popup.area.left, -popup.area.top);
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) count += popup.pixels.pixel(x, y) == ink;
        return count;
    };
    const MenuLayout outer = rootLayout();
    const MenuLayout innerLayout = layoutMenu(*submenu, {inner.area.left, inner.area.top});
    const auto at = [](const HeadlessPopup& popup, int x, int y) {
        return popup.pixels.pixel(x - popup.area.left, y - popup.area.top);
    };
    // Taken near the corner of a row that was never hovered, to serve as the unlit background.
    const std::uint32_t back = at(root, outer.cells[1].left + 2, outer.cells[1].top + 1);
    const auto markBox = [](const CRect& cell) { return CRect{cell.left, cell.top, cell.left + 18, cell.bottom}; };
    const auto arrowBox = [](const CRect& cell) { return CRect{cell.right - 14, cell.top, cell.right, cell.bottom}; };
    // The hovered submenu entry is lit in the accent; its arrow is drawn in the dark ink on it.
    const std::uint32_t lit = at(root, outer.cells[3].left + 2, outer.cells[3].top + 1);
    EXPECT_EQ(back, popup_palette::kGround.pixel());
    EXPECT_EQ(lit, popup_palette::kAccent.pixel());
    // This entry was hovered first, so it must have gone back to the ground colour when the
    // pointer moved on.
    EXPECT_EQ(at(root, outer.cells[0].left + 2, outer.cells[0].top + 1), back);
    EXPECT_GT(inkIn(root, arrowBox(outer.cells[3]), popup_palette::kOnAccent.pixel()), 5);
    EXPECT_EQ(inkIn(root, arrowBox(outer.cells[0]), lit), 0);
    EXPECT_GT(inkIn(root, outer.cells[0], popup_palette::kText.pixel()), 5);  // unlit text: light grey
    // A mark, in the accent, on the current entry of the checked submenu only.
    const std::uint32_t ink = popup_palette::kAccent.pixel();
    EXPECT_GT(inkIn(inner, markBox(innerLayout.cells[1]), ink), 5);
    EXPECT_EQ(inkIn(inner, markBox(innerLayout.cells[0]), ink), 0);
    // The root has no check style, so its entries carry no mark.
    EXPECT_EQ(inkIn(root, markBox(outer.cells[0]), ink), 0);
}

}  // namespace
