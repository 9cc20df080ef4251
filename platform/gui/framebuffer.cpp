/*
 * Writes solid rectangles and single blended pixels, cutting each write to the buffer's bounds so
 * that callers may pass coordinates beyond them.
 */
#include "platform/gui/framebuffer.h"

// If either dimension is zero or negative, both become 0: (-5, 20) gives an empty buffer, and fill
// and blend then do nothing.
Framebuffer::Framebuffer(int width, int height, CColor fill)
    : pixelWidth(width > 0 && height > 0 ? width : 0), pixelHeight(width > 0 && height > 0 ? height : 0),
      pixels(std::size_t(pixelWidth) * std::size_t(pixelHeight), fill.pixel())
{
}

void Framebuffer::fill(const CRect& rect, CColor color, const CRect& clip)
{
    const CRect area = rect.intersection(clip).intersection(bounds());
    if (area.isEmpty()) return;
    const std::uint32_t value = color.pixel();
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* line = row(y);
        for (int x = area.left; x < area.right; ++x) line[x] = value;
    }
}

void Framebuffer::blend(int x, int y, CColor color, int coverage)
{
    if (coverage <= 0 || !bounds().contains({x, y})) return;
    std::uint32_t& target = row(y)[x];
    if (coverage >= 255) {
        target = color.pixel();
        return;
    }
    const CColor under = CColor::fromPixel(target);
    const auto mix = [coverage](int over, int below) {
        // Adding 127 rounds to the nearest value: 10 over 0 at coverage 200 gives 2127 / 255 = 8,
        // where plain division gives 7.
        return std::uint8_t((over * coverage + below * (255 - coverage) + 127) / 255);
    };
    target = CColor{mix(color.red, under.red), mix(color.green, under.green), mix(color.blue, under.blue)}.pixel();
}
