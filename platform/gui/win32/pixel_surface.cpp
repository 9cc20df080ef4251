/*
 * Keeps the last presented pixels and copies them to a window, either at once or when the system
 * asks. present updates the copy first and then paints from it, so paint and answersPaint need no
 * framebuffer.
 */
#include "platform/gui/win32/pixel_surface.h"

#include <algorithm>
#include <cstring>

// The buffer is sized from the members, already clamped to 0, because the parameters of the same
// name may be negative.
PixelSurface::PixelSurface(int width, int height)
    : width(std::max(width, 0)), height(std::max(height, 0)), copy(std::size_t(this->width) * this->height)
{
}

void PixelSurface::present(HWND window, const Framebuffer& pixels, const CRect& area)
{
    // Clipping to the smaller of surface and framebuffer keeps the row copies inside both.
    const CRect inside = area.intersection({0, 0, std::min(width, pixels.width()), std::min(height, pixels.height())});
    if (inside.isEmpty()) return;
    for (int y = inside.top; y < inside.bottom; ++y)
        std::memcpy(copy.data() + std::size_t(y) * width + inside.left, pixels.row(y) + inside.left,
                    std::size_t(inside.width()) * sizeof(std::uint32_t));
    HDC context = GetDC(window);
    // The copy is already up to date here, so a later WM_PAINT still shows the new pixels.
    if (!context) return;
    paint(context, RECT{inside.left, inside.top, inside.right, inside.bottom});
    ReleaseDC(window, context);
}

void PixelSurface::paint(HDC context, const RECT& area) const
{
    const int left = std::max<int>(area.left, 0);
    const int top = std::max<int>(area.top, 0);
    const int right = std::min<int>(area.right, width);
    const int bottom = std::min<int>(area.bottom, height);
    if (right <= left || bottom <= top) return;

    // The band of rows top..bottom as a bitmap of its own: the source origin
    // is then unambiguous whatever the row order convention.
    const int rows = bottom - top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -rows;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The data pointer already skips to row top, so the source starts at y 0, while x stays left
    // because rows keep their full width. Rows 10 to 30 make a 20-row bitmap starting at 10 *
    // width.
    SetDIBitsToDevice(context, left, top, DWORD(right - left), DWORD(rows), left, 0, 0, UINT(rows),
                      copy.data() + std::size_t(top) * width, &info, DIB_RGB_COLORS);
}

bool PixelSurface::answersPaint(HWND window, UINT message, WPARAM wParam, LRESULT& result) const
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT painting;
        // BeginPaint also validates the update region; without it WM_PAINT would keep coming.
        HDC context = BeginPaint(window, &painting);
        paint(context, painting.rcPaint);
        EndPaint(window, &painting);
        result = 0;
        return true;
    }
    case WM_PRINTCLIENT:  // screenshots of the window (PrintWindow)
        paint(reinterpret_cast<HDC>(wParam), RECT{0, 0, width, height});
        result = 0;
        return true;
    case WM_ERASEBKGND:  // every pixel is painted: no flicker of a background first
        result = 1;
        return true;
    default: return false;
    }
}
