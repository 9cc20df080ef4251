/*
 * Injects pointer and key events into the X server over a display connection that the object owns
 * from open to destruction. Each call ends in XSync, which sends the request and waits until the
 * server has handled it, so calls take effect in the order they are made.
 */
#include "host/lib/synthetic_input.h"

#include <X11/extensions/XTest.h>

namespace vsthost {

std::unique_ptr<SyntheticInput> SyntheticInput::open(std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        // No object owns the connection yet, so it has to be closed by hand.
        XCloseDisplay(display);
        error = "the X display has no XTEST extension";
        return nullptr;
    }
    return std::unique_ptr<SyntheticInput>(new SyntheticInput(display));
}

SyntheticInput::~SyntheticInput() { XCloseDisplay(connection); }

void SyntheticInput::moveTo(Window window, int x, int y)
{
    int rootX = x;
    int rootY = y;
    Window child = 0;
    const int screen = DefaultScreen(connection);
    // The fake motion takes root coordinates, so the window's position on the screen is added
    // first.
    XTranslateCoordinates(connection, window, RootWindow(connection, screen), x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(connection, screen, rootX, rootY, CurrentTime);
    XSync(connection, False);
}

void SyntheticInput::button(unsigned button, bool down)
{
    XTestFakeButtonEvent(connection, button, down ? True : False, CurrentTime);
    XSync(connection, False);
}

bool SyntheticInput::key(unsigned long keysym, bool down)
{
    // A key code names a key, not a shifted symbol: a capital letter needs Shift pressed by a call
    // of its own.
    const KeyCode code = XKeysymToKeycode(connection, keysym);
    if (code == 0) return false;
    XTestFakeKeyEvent(connection, code, down ? True : False, CurrentTime);
    XSync(connection, False);
    return true;
}

}  // namespace vsthost
