// Menus on small screens, each on an Xvfb of that size: the editor's window
// sits low on the screen and its command menu's "Presets" opens the 128
// programs in four columns of 32. Every pop-up must lie on the screen, and
// the last program must be reachable and chosen.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "platform/gui/control.h"
#include "platform/gui/frame.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "tests/support/private_display.h"
#include "tests/support/x_windows.h"
#include "x_test_client.h"

namespace {

constexpr long kMenuStyle = kPopupStyle | kCheckStyle | kNoTextStyle | kNoDrawStyle;
constexpr int kPresetsEntry = 8;

struct ScreenCase {
    const char* screen;  // Xvfb's WIDTHxHEIGHTxDEPTH
    int width, height;
    int scale;
    CPoint editorOrigin;  // root coordinates
};

struct LastChoice final : CControlListener {
    void valueChanged(CDrawContext*, CControl* control) override
    {
        tag = control->getTag();
        value = control->getValue();
    }
    long tag = -1;
    float value = -1.0f;
};

// The mapped override-redirect windows (our pop-ups), in stacking order, in root coordinates.
std::vector<CRect> popupAreas(Display* display)
{
    std::vector<CRect> areas;
    for (const Window window : rootChildren(display)) {
        XWindowAttributes a {};
        if (XGetWindowAttributes(display, window, &a) && a.override_redirect && a.map_state == IsViewable)
            areas.push_back({a.x, a.y, a.x + a.width, a.y + a.height});
    }
    return areas;
}

CPoint centre(const CRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class MenuOnASmallScreen : public testing::TestWithParam<ScreenCase> {
protected:
    void SetUp() override
    {
        const std::string display = server.start(GetParam().screen);
        ASSERT_FALSE(display.empty());
        ownDisplay = std::getenv("DISPLAY");
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    void TearDown() override { ::setenv("DISPLAY", ownDisplay.c_str(), 1); }

    // Idles the frame until done answers true, or three seconds pass (false).
    static bool idleUntil(CFrame& frame, const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame.idle();
            frame.backend().wait(10);
        }
        return true;
    }

    XvfbServer server;
    std::string ownDisplay;
};

TEST_P(MenuOnASmallScreen, EveryRowOfTheProgramsLiesOnTheScreenAndTheLastCanBeChosen)
{
    const ScreenCase& c = GetParam();
    const int s = c.scale;
    XTestClient client;
    ASSERT_NE(client.display(), nullptr);
    const CRect editorArea {c.editorOrigin.x, c.editorOrigin.y, c.editorOrigin.x + 675 * s,
                            c.editorOrigin.y + 399 * s};
    const Window host = client.createWindow(editorArea);
    LastChoice listener;
    {
        CFrame frame({0, 0, editorArea.width(), editorArea.height()},
                     reinterpret_cast<void*>(static_cast<std::uintptr_t>(host)), nullptr);
        ASSERT_TRUE(frame.isOpen());
        frame.setScale(s);
        const CRect button {11 * s, 0, 40 * s, 21 * s};
        auto* menu = new COptionMenu(button, &listener, 15, nullptr, nullptr, kMenuStyle & ~kCheckStyle);
        for (const char* text : {"About", "Default", "MidiForget", "LoadFactory", "SavePresets", "Volume",
                                 "AutoGlide", "-"})
            menu->addEntry(text);
        auto* programs = new COptionMenu(button, &listener, 16, nullptr, nullptr, kMenuStyle);
        for (int i = 1; i <= 128; ++i) programs->addEntry((std::to_string(i) + " Wagons Trail").c_str());
        programs->setNbItemsPerColumn(32);
        menu->addEntry(programs, "Presets");
        programs->forget();
        frame.addView(menu);
        frame.idle();

        ASSERT_TRUE(frame.popupMenu(menu, {button.left, button.bottom}));
        std::vector<CRect> areas = popupAreas(client.display());
        ASSERT_EQ(areas.size(), 1u);
        const CRect& root = areas[0];
        const CRect presetsRow = layoutMenu(*menu, {root.left, root.top}, s).cells[kPresetsEntry];
        client.moveTo(centre(presetsRow));
        ASSERT_TRUE(idleUntil(frame, [&] { return popupAreas(client.display()).size() == 2; }));
        areas = popupAreas(client.display());
        const CRect screen {0, 0, c.width, c.height};
        const MenuLayout natural = layoutMenu(*programs, {0, 0}, s);
        EXPECT_EQ(areas[1].width(), natural.area.width());
        EXPECT_EQ(areas[1].height(), natural.area.height()) << "all 32 rows of each column";
        for (const CRect& area : areas) {
            EXPECT_EQ(area.intersection(screen), area)
                << area.left << "," << area.top << " - " << area.right << "," << area.bottom;
        }
        // Beside their row they would run past the bottom: they end on it.
        ASSERT_GT(presetsRow.top + natural.area.height(), c.height);
        EXPECT_EQ(areas[1].bottom, c.height);

        // Program 128, the last row of the fourth column, is chosen where it is drawn.
        const CRect last = layoutMenu(*programs, {areas[1].left, areas[1].top}, s).cells[127];
        client.click(centre(last), Button1);
        ASSERT_TRUE(idleUntil(frame, [&] { return listener.tag == 16; }));
        EXPECT_FLOAT_EQ(listener.value, 127.0f);
    }
    client.destroyWindow(host);
}

// The editor's window low on each screen, so the programs would run past its bottom edge.
INSTANTIATE_TEST_SUITE_P(Screens, MenuOnASmallScreen,
                         testing::Values(ScreenCase {"1024x768x24", 1024, 768, 1, {300, 360}},
                                         ScreenCase {"1440x900x24", 1440, 900, 1, {760, 480}},
                                         ScreenCase {"2560x1500x24", 2560, 1500, 2, {1500, 650}}),
                         [](const testing::TestParamInfo<ScreenCase>& info) {
                             const ScreenCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "At" +
                                    std::to_string(c.scale) + "x";
                         });

}  // namespace
