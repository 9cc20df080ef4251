// The image a window is presented from: a copy of the framebuffer's pixels in
// the server's format, in a shared-memory segment (MIT-SHM) when the server
// can read ours, else in our memory sent with each XPutImage. It keeps what was
// last presented, so an exposed window is repainted without the toolkit.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/framebuffer.h"
#include "platform/gui/x11/xlib_functions.h"

class XSurface {
public:
    // A surface of width x height for a 24-bit TrueColor visual whose pixels
    // are 0x00RRGGBB, like the framebuffer's. User-interface thread, like
    // every member.
    XSurface(const XlibFunctions& x, Display* display, Visual* visual, int width, int height,
             bool allowSharedMemory);
    ~XSurface();
    XSurface(const XSurface&) = delete;
    XSurface& operator=(const XSurface&) = delete;

    bool isValid() const { return image != nullptr; }
    bool usesSharedMemory() const { return sharedMemory; }

    // Copies area of pixels (both in the same coordinates) into the surface
    // and shows it in window.
    void present(Drawable window, GC gc, const Framebuffer& pixels, const CRect& area);
    // Shows area again as it was last presented.
    void show(Drawable window, GC gc, const CRect& area);

private:
    bool createShared(Visual* visual, int width, int height);
    bool createPlain(Visual* visual, int width, int height);
    CRect clipped(const CRect& area) const;

    const XlibFunctions& x;
    Display* display;
    XImage* image = nullptr;
    bool sharedMemory = false;
    XShmSegmentInfo segment {};
    std::vector<std::uint32_t> plainPixels;
};
