/*
 * Finds the part of an X screen that shows an editor window and its pop-ups, and reads that part
 * as an RGB picture. editorLayout lists the windows while the server is grabbed, joins their
 * rectangles and clips the result to the screen. captureArea takes a rectangle in the same root
 * coordinates and converts its pixels through the colour masks of the image. An empty rectangle,
 * which a layout has when nothing is visible, is refused there with an error.
 */
#include "host/lib/screen_capture.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>

namespace vsthost {

namespace {

// Edges instead of sizes make joining a plain minimum and maximum; right and bottom lie one past
// the last pixel.
struct Bounds {
    int left, top, right, bottom;
    void join(const Bounds& other)
    {
        left = std::min(left, other.left);
        top = std::min(top, other.top);
        right = std::max(right, other.right);
        bottom = std::max(bottom, other.bottom);
    }
};

// One colour channel of a pixel scaled to 0..255, whatever the visual's depth.
struct Channel {
    // For a 5-bit red mask 0xF800, shift is 11 and top is 31, so a channel value of 16 becomes 16
    // * 255 / 31 = 131. A zero mask gets top 1, which avoids dividing by zero and yields 0.
    explicit Channel(unsigned long mask)
        : mask(mask), shift(mask ? std::countr_zero(mask) : 0), top(mask ? (mask >> shift) : 1)
    {
    }
    std::uint8_t operator()(unsigned long pixel) const
    {
        return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
    }
    // top is computed from shift, so the order of these members matters: they are initialised as
    // declared.
    unsigned long mask;
    int shift;
    unsigned long top;
};

// Expects the caller to hold the server grab, as it asks about windows from a list that could
// otherwise go stale.
EditorLayout editorLayoutHeld(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    EditorLayout layout;
    XWindowAttributes attributes;
    Window child = 0;
    // A window's own x and y are relative to its parent, which may be a window manager's frame, so
    // its origin is translated to root coordinates.
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &layout.window.x, &layout.window.y, &child))
        return {};
    layout.window.width = attributes.width;
    layout.window.height = attributes.height;
    Bounds bounds{layout.window.x, layout.window.y, layout.window.x + attributes.width,
                  layout.window.y + attributes.height};

    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes popup;
            if (!XGetWindowAttributes(display, children[i], &popup)) continue;
            if (!popup.override_redirect || popup.map_state != IsViewable) continue;
            // X reports the size without the border but the position of the border's outer corner.
            // A pop-up at x 100, 200 wide with border 1, covers 100 to 302.
            const int border = 2 * popup.border_width;
            layout.popups.push_back({popup.x, popup.y, popup.width + border, popup.height + border});
            bounds.join({popup.x, popup.y, popup.x + popup.width + border, popup.y + popup.height + border});
        }
        if (children) XFree(children);
    }

    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // XGetImage fails for an area reaching outside the root window. An editor at x -10 and 100
    // wide is cut to 0 to 90.
    bounds = {std::max(bounds.left, 0), std::max(bounds.top, 0), std::min(bounds.right, screenWidth),
              std::min(bounds.bottom, screenHeight)};
    if (bounds.right > bounds.left && bounds.bottom > bounds.top)
        layout.picture = {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    return layout;
}

}  // namespace

EditorLayout editorLayout(Display* display, Window window)
{
    // Other clients' windows could vanish between the listing and the
    // questions about them, and Xlib's default answer to that error ends
    // the process; holding the server keeps the list true while we ask.
    XGrabServer(display);
    EditorLayout layout = editorLayoutHeld(display, window);
    XUngrabServer(display);
    // The ungrab request may still sit in Xlib's buffer; XSync sends it now, so other clients are
    // not kept frozen.
    XSync(display, False);
    return layout;
}

bool captureArea(Display* display, const ScreenArea& area, RgbImage& image, std::string& error)
{
    if (area.width <= 0 || area.height <= 0) {
        error = "the editor's window is not on the screen";
        return false;
    }
    XImage* shot = XGetImage(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.width),
                             static_cast<unsigned>(area.height), AllPlanes, ZPixmap);
    if (!shot) {
        error = "cannot read the screen";
        return false;
    }
    const Channel red(shot->red_mask);
    const Channel green(shot->green_mask);
    const Channel blue(shot->blue_mask);
    image.width = area.width;
    image.height = area.height;
    image.pixels.resize(static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 3);
    // Advances three bytes per pixel along rows from the top, the layout RgbImage::at expects.
    std::uint8_t* out = image.pixels.data();
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            *out++ = red(pixel);
            *out++ = green(pixel);
            *out++ = blue(pixel);
        }
    }
    // Frees the pixel data along with the XImage; the masks were copied into the channels.
    XDestroyImage(shot);
    return true;
}

}  // namespace vsthost
