// Top-level windows as a user or a window manager sees them: found by
// their titles, and asked to close as a window manager asks.
#pragma once

#include <string>
#include <vector>

#include <X11/Xlib.h>

// The children of display's root window (the top-level windows and the
// pop-ups), bottom to top, at this moment.
std::vector<Window> rootChildren(Display* display);

// The mapped top-level windows of display titled title, at this moment.
std::vector<Window> windowsTitled(Display* display, const std::string& title);

// The first mapped top-level window titled title, waiting up to
// timeoutMilliseconds for one to appear; 0 when none did.
Window findWindowTitled(Display* display, const std::string& title, int timeoutMilliseconds);

// The same for a title that starts with start ("Vexmora" finds
// "Vexmora (48000 Hz, 256 frames, connected)").
Window findWindowTitleStarting(Display* display, const std::string& start, int timeoutMilliseconds);

// Sends window the WM_DELETE_WINDOW message its close button would.
void requestClose(Display* display, Window window);
