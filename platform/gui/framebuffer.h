// The software framebuffer every view draws into: 32-bit pixels 0x00RRGGBB,
// row by row from the top. Drawing is the same on every platform; back-ends
// only present rectangles of it, and tests read it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gui/geometry.h"

class Framebuffer {
public:
    Framebuffer() = default;
    Framebuffer(int width, int height, CColor fill = {});

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    CRect bounds() const { return {0, 0, pixelWidth, pixelHeight}; }

    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * pixelWidth + x]; }
    std::uint32_t* row(int y) { return pixels.data() + std::size_t(y) * pixelWidth; }
    const std::uint32_t* row(int y) const { return pixels.data() + std::size_t(y) * pixelWidth; }
    const std::vector<std::uint32_t>& data() const { return pixels; }

    // Fills the part of rect that lies inside both the buffer and clip.
    void fill(const CRect& rect, CColor color, const CRect& clip);
    // Blends color over one pixel with coverage 0..255 (text edges).
    void blend(int x, int y, CColor color, int coverage);

private:
    int pixelWidth = 0;
    int pixelHeight = 0;
    std::vector<std::uint32_t> pixels;
};
