// Catches the X errors of one connection while it lives. Xlib's default
// handler ends the process, and errors are to be expected here: the host may
// destroy its window (and ours with it) before it closes the editor, or pass
// a window id that is no window. Errors of other connections (the host's own)
// still reach the handler that was installed before.
#pragma once

#include "platform/gui/x11/xlib_functions.h"

class XErrorTrap {
public:
    // User-interface thread: every call on our connection runs inside a trap.
    XErrorTrap(const XlibFunctions& x, Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Whether an error has arrived so far; XSync first to collect those of
    // every request sent.
    bool caughtError() const { return caught; }

private:
    static int handle(Display* display, XErrorEvent* error);

    const XlibFunctions& x;
    Display* display;
    XErrorTrap* outer;
    int (*previousHandler)(Display*, XErrorEvent*);
    bool caught = false;
};
