// A back-end without a window, for tests: it keeps what was presented in a
// picture of its own, records the pop-ups that were opened, and plays a
// script of pointer steps, wheel steps and keys.
//
// Playing the script: each pumpEvents takes at most one step and delivers it
// as an event: a press as mouseDown, a move as mouseMoved, a release as
// mouseUp; each becomes the pointer's state, which pointer() reports. A press
// that follows a press first releases the buttons, and once the script is
// played out with buttons held, they are let go. An empty script with a
// pop-up open reports Escape, so a menu left open by the script closes.
// The screen counts the pumps, the waits and the pointer readings, so tests
// see how much work each idle did.
#pragma once

#include <deque>
#include <vector>

#include "platform/gui/framebuffer.h"
#include "platform/gui/geometry.h"
#include "platform/gui/window_backend.h"

struct HeadlessPopup {
    CRect area;          // window coordinates
    Framebuffer pixels;  // as last presented
    bool open = true;
};

class HeadlessScreen {
public:
    // The script. buttons: kLButton, kMButton, kRButton with kShift, kControl, kAlt.
    void press(CPoint where, long buttons = kLButton);
    void move(CPoint where, long buttons = kLButton);  // held while there
    void release(CPoint where, long modifiers = 0);
    void click(CPoint where, long buttons = kLButton);  // press and release
    // A click so quick that its buttons are already up when the press is handled.
    void tap(CPoint where, long buttons = kLButton);
    void drag(CPoint from, CPoint to, long buttons = kLButton);  // press, move, release
    void wheel(CPoint where, float distance, long modifiers = 0);
    void key(int character);
    // Where the pointer is and what is held, at once and outside the script
    // (for the host's wheel forwarding, which reads the pointer itself).
    void setPointer(CPoint where, long buttons = 0);
    bool scriptDone() const { return script.empty(); }

    // How often the back-ends pumped, waited and read the pointer.
    long pumpCount() const { return pumps; }
    long waitCount() const { return waits; }
    long pointerReadCount() const { return pointerReadings; }

    // Back to no windows, no records and an empty script.
    void reset();

    // What the windows showed.
    const Framebuffer& window() const { return windowPixels; }
    const std::vector<CRect>& presented() const { return presentedAreas; }
    void forgetPresented() { presentedAreas.clear(); }
    const std::vector<HeadlessPopup>& popups() const { return popupRecords; }
    int openWindows() const { return windows; }
    void* lastParent() const { return parent; }

    // What the desktop asks for (backendDesktopScale).
    int desktopScale = 1;
    // The monitor's area that pop-ups may cover, in window coordinates
    // (screenArea); empty: the window system cannot tell.
    CRect monitorArea;

    // Failures on request.
    bool openFails = false;
    bool popupsFail = false;

    static constexpr long kMouseButtons = kLButton | kMButton | kRButton;

private:
    friend class HeadlessBackend;
    friend class HeadlessPopupWindow;

    struct Step {
        enum class Kind { press, tap, move, wheel, key } kind;
        PointerState pointer;
        float distance = 0.0f;
        int key = 0;
    };

    PointerState readPointer();
    void pumpOneStep(BackendEvents& events);

    std::deque<Step> script;
    PointerState current;
    long pumps = 0;
    long waits = 0;
    long pointerReadings = 0;
    Framebuffer windowPixels;
    std::vector<CRect> presentedAreas;
    std::vector<HeadlessPopup> popupRecords;
    int openPopups = 0;
    int windows = 0;
    void* parent = nullptr;
};

// The one screen that every headless back-end of the process draws on.
HeadlessScreen& headlessScreen();

// Runs idle (a frame's or an editor's) until the script is played out, and
// once more to draw the outcome; limit guards a test against a loop that
// stops taking steps.
template <typename Idle>
void playScript(Idle&& idle, int limit = 100000)
{
    while (!headlessScreen().scriptDone() && limit-- > 0) idle();
    idle();
}
