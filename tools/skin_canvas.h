// A small painting surface for the skin tool: floating-point colour so that
// soft gradients and layered shading round only once, glyph-table text, and
// output as the 24-bit BMP files the module carries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/glyph_table.h"

struct Rgb {
    float red = 0;
    float green = 0;
    float blue = 0;
};

constexpr Rgb rgb(std::uint32_t hex)
{
    return {float(hex >> 16 & 0xff), float(hex >> 8 & 0xff), float(hex & 0xff)};
}

Rgb mix(Rgb a, Rgb b, float amount);  // amount 0 gives a, 1 gives b

// The colour key of the handle: drawn exactly, never blended with.
constexpr Rgb kKeyGreen{0, 255, 0};

class Canvas {
public:
    Canvas(int width, int height, Rgb fill);

    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    Rgb at(int x, int y) const { return pixels[index(x, y)]; }

    // Pixels outside the canvas are ignored by every operation.
    void set(int x, int y, Rgb color);
    void blend(int x, int y, Rgb color, float alpha);
    void fill(int left, int top, int right, int bottom, Rgb color);
    void blendRect(int left, int top, int right, int bottom, Rgb color, float alpha);
    void verticalGradient(int left, int top, int right, int bottom, Rgb from, Rgb to);

    // One line of text with its baseline at y; tracking adds pixels after each character.
    void text(const GlyphFace& face, int x, int baseline, std::string_view line, Rgb color, int tracking = 0);

    // 24-bit uncompressed bottom-up BMP file. When avoidKeys is set, colours
    // that a toolkit could take for a transparency key (pure white, pure
    // green) are nudged by one step, so only the handle carries a key.
    std::vector<std::uint8_t> bmpFile(bool avoidKeys) const;

private:
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(pixelWidth) + std::size_t(x); }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < pixelWidth && y < pixelHeight; }

    int pixelWidth;
    int pixelHeight;
    std::vector<Rgb> pixels;
};

int textWidth(const GlyphFace& face, std::string_view line, int tracking = 0);

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
