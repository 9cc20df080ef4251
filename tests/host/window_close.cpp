/*
 * Sends the close requests over a display connection opened for the one call; XCloseDisplay
 * flushes them before it returns.
 */
#include "window_close.h"

#include "tests/support/x_windows.h"

int closeWindowsTitled(const char* title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return -1;
    const std::vector<Window> windows = windowsTitled(display, title);
    for (const Window window : windows) requestClose(display, window);
    XCloseDisplay(display);
    return static_cast<int>(windows.size());
}
