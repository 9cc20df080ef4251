/*
 * Shapes and text are painted into a row-major array of float colours, which is then turned into
 * BMP bytes. Rectangle fills and gradients end in set, while translucent rectangles and glyphs end
 * in blend; those two do the bounds check, so callers may pass coordinates that hang over an edge.
 * Each call paints over what earlier calls left, so drawing order matters. Colours stay unrounded
 * until bmpFile converts them, and writeFile puts the resulting bytes on disk.
 */
#include "tools/skin_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Clamping comes before the cast because a value such as 256 would otherwise wrap to 0.
std::uint8_t channel(float value) { return std::uint8_t(std::lround(std::clamp(value, 0.0f, 255.0f))); }

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

}  // namespace

Rgb mix(Rgb a, Rgb b, float amount)
{
    return {a.red + (b.red - a.red) * amount, a.green + (b.green - a.green) * amount,
            a.blue + (b.blue - a.blue) * amount};
}

Canvas::Canvas(int width, int height, Rgb fill)
    : pixelWidth(width), pixelHeight(height), pixels(std::size_t(width) * std::size_t(height), fill)
{
}

void Canvas::set(int x, int y, Rgb color)
{
    if (inside(x, y)) pixels[index(x, y)] = color;
}

void Canvas::blend(int x, int y, Rgb color, float alpha)
{
    if (!inside(x, y) || alpha <= 0) return;
    Rgb& pixel = pixels[index(x, y)];
    // Capping alpha at 1 keeps mix, which does not clamp, from overshooting the target colour.
    pixel = mix(pixel, color, std::min(alpha, 1.0f));
}

void Canvas::fill(int left, int top, int right, int bottom, Rgb color)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) set(x, y, color);
}

void Canvas::blendRect(int left, int top, int right, int bottom, Rgb color, float alpha)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) blend(x, y, color, alpha);
}

void Canvas::verticalGradient(int left, int top, int right, int bottom, Rgb from, Rgb to)
{
    // The last row is bottom - 1, so five rows give steps of 1/4 and end exactly on the second
    // colour. The minimum of 1 avoids dividing by zero for a single row, which gets the first
    // colour.
    const int rows = std::max(1, bottom - top - 1);
    for (int y = top; y < bottom; ++y) fill(left, y, right, y + 1, mix(from, to, float(y - top) / float(rows)));
}

void Canvas::text(const GlyphFace& face, int x, int baseline, std::string_view line, Rgb color, int tracking)
{
    for (const char character : line) {
        // Without the cast, bytes above 127 would be negative where char is signed.
        const GlyphMetrics& glyph = glyphOf(face, static_cast<unsigned char>(character));
        const std::uint8_t* coverage = face.coverage + glyph.offset;
        for (int row = 0; row < glyph.height; ++row)
            for (int column = 0; column < glyph.width; ++column)
                blend(x + glyph.left + column, baseline - glyph.top + row, color,
                      float(coverage[row * glyph.width + column]) / 255.0f);
        x += glyph.advance + tracking;
    }
}

int textWidth(const GlyphFace& face, std::string_view line, int tracking)
{
    int width = 0;
    for (const char character : line) width += glyphOf(face, static_cast<unsigned char>(character)).advance + tracking;
    // The loop adds tracking after the last character too, so it is taken off again; an empty line
    // would otherwise measure -tracking.
    return line.empty() ? 0 : width - tracking;
}

std::vector<std::uint8_t> Canvas::bmpFile(bool avoidKeys) const
{
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and give a stride of
    // 16.
    const std::uint32_t stride = (std::uint32_t(pixelWidth) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * std::uint32_t(pixelHeight);
    std::vector<std::uint8_t> out;
    out.reserve(54 + imageSize);
    out.push_back('B');
    out.push_back('M');
    putLittleEndian(out, 54 + imageSize, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);  // BITMAPINFOHEADER
    putLittleEndian(out, std::uint32_t(pixelWidth), 4);
    putLittleEndian(out, std::uint32_t(pixelHeight), 4);  // positive: bottom-up rows
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);  // BI_RGB
    putLittleEndian(out, imageSize, 4);
    putLittleEndian(out, 2835, 4);  // 72 dpi
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int y = pixelHeight - 1; y >= 0; --y) {
        for (int x = 0; x < pixelWidth; ++x) {
            const Rgb& pixel = pixels[index(x, y)];
            std::uint8_t red = channel(pixel.red);
            std::uint8_t green = channel(pixel.green);
            std::uint8_t blue = channel(pixel.blue);
            // The test runs on the rounded bytes, so a green of 254.6 counts as 255. White becomes
            // 255, 254, 255.
            if (avoidKeys && green == 255 && blue == red && (red == 0 || red == 255)) green = 254;
            out.push_back(blue);
            out.push_back(green);
            out.push_back(red);
        }
        for (std::uint32_t pad = std::uint32_t(pixelWidth) * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first so the file is closed even after a short write; its result also counts,
    // since buffered data may fail to flush only then.
    return std::fclose(file) == 0 && written;
}
