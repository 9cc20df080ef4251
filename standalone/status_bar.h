// The status line: a strip along the bottom of the program's window, below
// the editor, with one line of text in the toolkit's font; and the window's
// title, which window managers show in the frame and task lists.
//
// Threads: main thread only.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "platform/gui/framebuffer.h"

class StatusBar {
public:
    // The strip's height for the editor drawn at scale (1 or 2).
    static int heightFor(int scale);

    // A strip of width at top in window; scale as the editor's.
    StatusBar(Display* display, Window window, int top, int width, int scale);
    ~StatusBar();
    StatusBar(const StatusBar&) = delete;
    StatusBar& operator=(const StatusBar&) = delete;

    // Draws text when it differs from what is shown.
    void show(const std::string& text);
    // Draws what is shown again (the window was exposed).
    void repaint();

private:
    void draw();

    Display* display;
    Window window;
    int top;
    int scale;
    GC gc;
    Framebuffer pixels;
    XImage* image = nullptr;  // over pixels' memory, where the screen takes 0x00RRGGBB pixels
    std::string shown;
};

// The title in WM_NAME and, as UTF-8, in _NET_WM_NAME.
void setWindowTitle(Display* display, Window window, const std::string& title);
