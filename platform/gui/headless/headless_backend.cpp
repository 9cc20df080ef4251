/*
 * Plays a scripted sequence of pointer, wheel and key steps to whoever pumps the back-end, and
 * keeps what gets presented so that it can be read back. The script methods only queue steps;
 * pumpOneStep turns the front one into callbacks and updates the current pointer state. Back-ends
 * and pop-ups hold little themselves: pictures, counters and failure switches live in the single
 * shared screen, which they reach through headlessScreen().
 */
#include "platform/gui/headless/headless_backend.h"

#include <algorithm>

void HeadlessScreen::press(CPoint where, long buttons) { script.push_back({Step::Kind::press, {where, buttons}}); }
void HeadlessScreen::tap(CPoint where, long buttons) { script.push_back({Step::Kind::tap, {where, buttons}}); }
void HeadlessScreen::move(CPoint where, long buttons) { script.push_back({Step::Kind::move, {where, buttons}}); }
void HeadlessScreen::release(CPoint where, long modifiers)
{
    // Queued as a move without buttons: pumpOneStep reports it as mouseUp if a button was held,
    // otherwise as mouseMoved.
    script.push_back({Step::Kind::move, {where, modifiers & ~kMouseButtons}});
}

void HeadlessScreen::click(CPoint where, long buttons)
{
    press(where, buttons);
    release(where, buttons & ~kMouseButtons);
}

void HeadlessScreen::drag(CPoint from, CPoint to, long buttons)
{
    press(from, buttons);
    move(to, buttons);
    // Modifiers outlast the buttons: a drag with kLButton | kShift (9) ends with 8, Shift alone.
    release(to, buttons & ~kMouseButtons);
}

void HeadlessScreen::wheel(CPoint where, float distance, long modifiers)
{
    script.push_back({Step::Kind::wheel, {where, modifiers & ~kMouseButtons}, distance});
}

void HeadlessScreen::key(int character) { script.push_back({Step::Kind::key, {}, 0.0f, character}); }

// No event is sent, but a button set here counts as held, so the next press or tap step is
// preceded by a mouseUp.
void HeadlessScreen::setPointer(CPoint where, long buttons) { current = {where, buttons}; }

// Failure switches, desktopScale and monitorArea return to their defaults too, so set them after a
// reset.
void HeadlessScreen::reset() { *this = HeadlessScreen(); }

PointerState HeadlessScreen::readPointer()
{
    ++pointerReadings;
    return current;
}

void HeadlessScreen::pumpOneStep(BackendEvents& events)
{
    ++pumps;
    if (script.empty()) {
        if (current.buttons & kMouseButtons) {
            // Cleared before the callback, so a handler that reads the pointer already sees the
            // button up.
            current.buttons &= ~kMouseButtons;  // nothing more scripted: let go
            events.mouseUp(current);
        } else if (openPopups > 0) {
            // Reached only with no button held, so a held button and an open pop-up take two
            // pumps: mouseUp first, then Escape.
            events.keyDown(kEscapeKey);
        }
        return;
    }
    // A copy, because pop_front destroys the queued step before its values are used.
    const Step step = script.front();
    switch (step.kind) {
    case Step::Kind::move: {
        script.pop_front();
        // True when at least one held button is missing from the step. With left and right held
        // (5) and a step holding only left (1), 5 & 7 & ~1 = 4, so mouseUp is sent although left
        // stays down.
        const bool letGo = (current.buttons & kMouseButtons & ~step.pointer.buttons) != 0;
        current = step.pointer;
        if (letGo)
            events.mouseUp(current);
        else
            events.mouseMoved(current);
        return;
    }
    case Step::Kind::press:
    case Step::Kind::tap:
        // The step stays queued here: this pump delivers only the mouseUp, the next one the press
        // itself.
        if (current.buttons & kMouseButtons) {
            current.buttons &= ~kMouseButtons;
            events.mouseUp(current);
            return;
        }
        script.pop_front();
        current = step.pointer;
        events.mouseDown(step.pointer);
        // Both events of a tap go out in one pump, while a click needs two.
        if (step.kind == Step::Kind::tap) {
            // Released before anyone looked.
            current.buttons &= ~kMouseButtons;
            events.mouseUp(current);
        }
        return;
    case Step::Kind::wheel:
        script.pop_front();
        current = step.pointer;
        events.wheel(step.pointer, step.distance);
        return;
    case Step::Kind::key:
        script.pop_front();
        events.keyDown(step.key);
        return;
    }
}

HeadlessScreen& headlessScreen()
{
    static HeadlessScreen screen;
    return screen;
}

namespace {

// Copies what of dirty both pictures hold; returns that part.
CRect copyArea(const Framebuffer& from, Framebuffer& to, const CRect& dirty)
{
    const CRect area = dirty.intersection(to.bounds()).intersection(from.bounds());
    for (int y = area.top; y < area.bottom; ++y)
        std::copy(from.row(y) + area.left, from.row(y) + area.right, to.row(y) + area.left);
    return area;
}

}  // namespace

// Refers to its record by index, since popupRecords may reallocate as it grows. Closing only marks
// the record, so its last picture stays readable.
class HeadlessPopupWindow final : public PopupWindow {
public:
    explicit HeadlessPopupWindow(const CRect& area) : index(headlessScreen().popupRecords.size())
    {
        HeadlessScreen& screen = headlessScreen();
        screen.popupRecords.push_back({area, Framebuffer(area.width(), area.height()), true});
        ++screen.openPopups;
    }
    ~HeadlessPopupWindow() override
    {
        HeadlessScreen& screen = headlessScreen();
        // A reset while the pop-up was open leaves nothing to close.
        if (index < screen.popupRecords.size() && screen.popupRecords[index].open) {
            screen.popupRecords[index].open = false;
            --screen.openPopups;
        }
    }

    void present(const Framebuffer& pixels, const CRect& dirty) override
    {
        HeadlessScreen& screen = headlessScreen();
        if (index >= screen.popupRecords.size()) return;
        // The record's picture starts at 0,0, so dirty is relative to the pop-up's own corner, not
        // the window's.
        copyArea(pixels, screen.popupRecords[index].pixels, dirty);
    }

private:
    std::size_t index;
};

class HeadlessBackend final : public WindowBackend {
public:
    ~HeadlessBackend() override { close(); }

    bool open(void* parentWindow, int width, int height, const char*) override
    {
        HeadlessScreen& screen = headlessScreen();
        if (screen.openFails || width <= 0 || height <= 0) return false;
        screen.windowPixels = Framebuffer(width, height);
        screen.parent = parentWindow;
        ++screen.windows;
        isOpen = true;
        return true;
    }

    void close() override
    {
        // Makes a second close harmless: the destructor calls close again after an explicit one,
        // and windows must drop only once per open.
        if (!isOpen) return;
        isOpen = false;
        --headlessScreen().windows;
    }

    void present(const Framebuffer& pixels, const CRect& dirty) override
    {
        HeadlessScreen& screen = headlessScreen();
        const CRect area = copyArea(pixels, screen.windowPixels, dirty);
        // An update wholly outside the window leaves no entry in presentedAreas.
        if (area.isEmpty()) return;
        screen.presentedAreas.push_back(area);
    }

    void pumpEvents(BackendEvents& events) override { headlessScreen().pumpOneStep(events); }
    PointerState pointer() override { return headlessScreen().readPointer(); }

    std::unique_ptr<PopupWindow> openPopup(const CRect& area) override
    {
        if (headlessScreen().popupsFail || area.isEmpty()) return nullptr;
        return std::make_unique<HeadlessPopupWindow>(area);
    }

    CRect screenArea(CPoint) override { return headlessScreen().monitorArea; }
    void wait(int) override { ++headlessScreen().waits; }
    // The object's own address serves as an id that is non-zero and distinct among live back-ends.
    std::uintptr_t nativeWindow() const override { return isOpen ? reinterpret_cast<std::uintptr_t>(this) : 0; }

private:
    bool isOpen = false;
};

std::unique_ptr<WindowBackend> createWindowBackend() { return std::make_unique<HeadlessBackend>(); }

int backendDesktopScale() { return headlessScreen().desktopScale; }
