// A window's own copy of the pixels it last presented, so that it can paint
// itself again on WM_PAINT at any time, also while a modal loop of another
// window (a message box) runs and the toolkit draws nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "platform/gui/framebuffer.h"

class PixelSurface {
public:
    PixelSurface(int width, int height);

    // Copies area of pixels (same size as the surface) and shows it on window.
    void present(HWND window, const Framebuffer& pixels, const CRect& area);
    // Shows area of the copy on a device context (WM_PAINT).
    void paint(HDC context, const RECT& area) const;
    // Answers the messages that ask a window for its picture (paint, print,
    // erase); false for any other message.
    bool answersPaint(HWND window, UINT message, WPARAM wParam, LRESULT& result) const;

private:
    int width;
    int height;
    std::vector<std::uint32_t> copy;  // 0x00RRGGBB rows from the top, as a top-down 32-bit DIB reads them
};
