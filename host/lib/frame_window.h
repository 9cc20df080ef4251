// The top-level X window a host gives a plug-in's editor as its parent: made
// at a size, kept at a size, and asked to close by the window manager. Every
// call comes from the one user-interface thread.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "host/lib/editor_size.h"

namespace vsthost {

struct FrameWindow {
    Window window = 0;
    Atom deleteMessage = 0;  // the window manager's close request
};

// Made and titled, not yet shown.
FrameWindow makeFrameWindow(Display* display, EditorSize size, const std::string& title);
// Mapped; returns once it is on the screen, where the plug-in's child window
// must find its parent.
void showFrameWindow(Display* display, Window window);
// The window manager keeps the window at this size.
void fixWindowSize(Display* display, Window window, EditorSize size);
// Takes every event waiting for the display; true if one asked the window to close.
bool takeWindowEvents(Display* display, const FrameWindow& frame);

}  // namespace vsthost
