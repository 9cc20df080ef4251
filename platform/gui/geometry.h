// Pixel geometry of the view toolkit. Rectangles are half-open: right and
// bottom lie just outside, so width = right - left. Every view rectangle is
// in the coordinates of the frame it lives in (the editor window); pop-up
// windows use the same coordinates, so a menu may lie beyond the window.
#pragma once

#include <algorithm>
#include <cstdint>

struct CPoint {
    int x = 0;
    int y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    CRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    CRect intersection(const CRect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    // The smallest rectangle holding both; an empty one adds nothing.
    CRect united(const CRect& other) const
    {
        if (isEmpty()) return other;
        if (other.isEmpty()) return *this;
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
                std::max(bottom, other.bottom)};
    }

    friend bool operator==(const CRect&, const CRect&) = default;
};

struct CColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // The framebuffer's pixel form, 0x00RRGGBB.
    constexpr std::uint32_t pixel() const { return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | blue; }
    static constexpr CColor fromPixel(std::uint32_t p)
    {
        return {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)};
    }

    friend bool operator==(const CColor&, const CColor&) = default;
};

// Mouse buttons and modifier keys as the draw context reports them.
enum MouseButtons : long {
    kLButton = 1,
    kMButton = 2,
    kRButton = 4,
    kShift = 8,
    kControl = 16,
    kAlt = 32,
};
