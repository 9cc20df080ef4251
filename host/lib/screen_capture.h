// Pictures of an editor as a user sees it. Menus and other pop-ups are
// override-redirect windows of their own and may reach past the editor's
// edges, so the picture is read from the root window over the editor's
// window joined with every pop-up shown at the time.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "host/lib/rgb_image.h"

namespace vsthost {

struct ScreenArea {
    int x = 0;  // root window coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};

struct EditorLayout {
    ScreenArea window;               // the editor's window
    std::vector<ScreenArea> popups;  // mapped override-redirect windows, bottom first
    ScreenArea picture;              // all of them joined, clipped to the screen; empty if the window is gone
};

EditorLayout editorLayout(Display* display, Window window);

// The screen's pixels in area; false with error set on failure.
bool captureArea(Display* display, const ScreenArea& area, RgbImage& image, std::string& error);

}  // namespace vsthost
