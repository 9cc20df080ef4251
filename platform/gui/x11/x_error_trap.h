// Catches the X errors, and the loss, of one connection while it lives.
// Xlib's default handlers end the process, and errors are to be expected
// here: the host may destroy its window (and ours with it) before it closes
// the editor, pass a window id that is no window, or lose its X server.
// The handlers are the process's, shared with the host: ours are installed
// only while a trap of any thread is open, the ones from before are put back
// when the last closes, and errors of other connections (the host's own)
// reach them meanwhile.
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
    // A lost connection of ours: the connection's exit handler comes next.
    static int handleLoss(Display* display);
    // The trap of this thread for display, or null.
    static XErrorTrap* trapFor(Display* display);

    const XlibFunctions& x;
    Display* display;
    XErrorTrap* outer;
    bool caught = false;
};
