// Random pointer, wheel and key scripts over every kind of control: each
// script must play out (every press followed ends when the script does), and
// no value may leave its range.
#include <random>

#include "platform/gui/controls.h"
#include "platform/gui/option_menu.h"
#include "gui_fixture.h"

namespace {

TEST_F(GuiTest, RandomScriptsPlayOutAndKeepValuesInRange)
{
    auto* handle = new CBitmap(solidPicture(12, 20, {200, 0, 0}));
    auto* pair = new CBitmap(solidPicture(10, 20, {0, 0, 200}));
    auto* slider = new CHorizontalSlider({10, 10, 190, 30}, &listener, 0, 10, 178, handle, background, {10, 10});
    auto* onOff = new COnOffButton({10, 40, 20, 50}, &listener, 1, pair);
    auto* kick = new CKickButton({30, 40, 40, 50}, &listener, 2, 10, pair);
    auto* menu = new COptionMenu({50, 40, 80, 60}, &listener, 3, nullptr, nullptr, kPopupStyle | kCheckStyle);
    auto* submenu = new COptionMenu({50, 40, 80, 60}, &listener, 4, nullptr, nullptr, kPopupStyle | kCheckStyle);
    for (const char* text : {"One", "-", "Two"}) menu->addEntry(text);
    for (const char* text : {"A", "B", "C", "D", "E"}) submenu->addEntry(text);
    // The five entries make columns of 2, 2 and 1, so scripts also meet a short last column.
    submenu->setNbItemsPerColumn(2);
    menu->addEntry(submenu, "More");
    submenu->forget();
    // The casts bring four different pointer types to the one type a braced list needs.
    for (CView* view : {static_cast<CView*>(slider), static_cast<CView*>(onOff), static_cast<CView*>(kick),
                        static_cast<CView*>(menu)})
        frame->addView(view);
    // The controls hold references of their own, so the bitmaps live on until the frame deletes
    // them.
    handle->forget();
    pair->forget();

    // With a fixed seed a build repeats its scripts, so the number in a failure message leads back
    // to the same events.
    std::mt19937 random(20261223);
    // Points go past the 200 by 120 frame on every side, so events also fall outside the window
    // and where pop-ups reach beyond it.
    std::uniform_int_distribution<int> x(-20, 400), y(-20, 300), kind(0, 5), modifiers(0, 3);
    const long buttonChoices[] = {kLButton, kRButton, kMButton};
    for (int script = 0; script < 300; ++script) {
        for (int step = 0; step < 25; ++step) {
            const CPoint where{x(random), y(random)};
            // Two separate draws: Shift comes in half the cases and Control in a quarter,
            // independently of each other.
            const long held = buttonChoices[random() % 3] | (modifiers(random) & 1 ? long(kShift) : 0L) |
                              (modifiers(random) == 3 ? long(kControl) : 0L);
            // Presses and releases are drawn separately, so a script can press without ever
            // releasing, or release what was not pressed.
            switch (kind(random)) {
            case 0: headlessScreen().press(where, held); break;
            case 1: headlessScreen().move(where, held); break;
            case 2: headlessScreen().release(where); break;
            case 3: headlessScreen().click(where, held); break;
            // Draws of 0 to 3 become -1.5, -0.5, 0.5 and 1.5: both directions, fractions, and
            // never zero.
            case 4: headlessScreen().wheel(where, float(modifiers(random)) - 1.5f, held & kShift); break;
            default: headlessScreen().key(random() % 2 ? kEscapeKey : 'x'); break;
            }
        }
        playScript([this] { frame->idle(); }, 10000);
        ASSERT_TRUE(headlessScreen().scriptDone()) << "script " << script;
        for (const auto& change : listener.changes) {
            // A menu's value is an entry index: four entries allow up to 3, the submenu's five up
            // to 4. The other controls stay within 0 to 1.
            const float top = change.tag == 3 ? 3.0f : change.tag == 4 ? 4.0f : 1.0f;
            ASSERT_TRUE(change.value >= 0.0f && change.value <= top) << "tag " << change.tag << " " << change.value;
        }
        // Each script is judged by its own changes only.
        listener.changes.clear();
        for (const HeadlessPopup& popup : headlessScreen().popups()) ASSERT_FALSE(popup.open);
    }
}

}  // namespace
