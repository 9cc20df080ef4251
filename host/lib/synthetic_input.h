// Pointer and keyboard input as a user would give it, made by the X server's
// test extension on a connection of its own, so that it can act while the
// user-interface thread sits inside an editor's own tracking loops (a
// module's editor may have them).
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

namespace vsthost {

class SyntheticInput {
public:
    // Opens the display (DISPLAY); null with error set if there is none or
    // it lacks the test extension.
    static std::unique_ptr<SyntheticInput> open(std::string& error);
    ~SyntheticInput();
    SyntheticInput(const SyntheticInput&) = delete;
    SyntheticInput& operator=(const SyntheticInput&) = delete;

    Display* display() const { return connection; }

    // Positions in window's coordinates.
    void moveTo(Window window, int x, int y);
    void button(unsigned button, bool down);
    // keysym: an X key symbol such as XK_Shift_L or XK_Escape; false if
    // the display's keyboard has no key for it.
    bool key(unsigned long keysym, bool down);

private:
    explicit SyntheticInput(Display* display) : connection(display) {}

    Display* connection;
};

}  // namespace vsthost
