// Pre-rasterised anti-aliased fonts, generated once by tools/make_glyph_table
// from Liberation Sans (metric-compatible with Arial) and committed, so no
// font library is needed at run time. Coverage is 8 bits per pixel.
#pragma once

#include <cstdint>

struct GlyphMetrics {
    std::int16_t advance;   // pen advance in pixels
    std::int16_t left;      // from the pen to the coverage box's left edge
    std::int16_t top;       // from the baseline up to the coverage box's top edge
    std::uint16_t width;    // coverage box
    std::uint16_t height;
    std::uint32_t offset;   // first byte of the box in the face's coverage array
};

struct GlyphFace {
    const char* name;       // "Liberation Sans 12", ...
    int pixelSize;
    int ascent;             // pixels above the baseline
    int descent;            // pixels below the baseline, positive
    int lineHeight;
    int firstCodePoint;     // Latin-1 code points firstCodePoint .. firstCodePoint + glyphCount - 1
    int glyphCount;
    const GlyphMetrics* glyphs;
    const std::uint8_t* coverage;
};

// The glyph of character in face; characters the face lacks show as '?'.
inline const GlyphMetrics& glyphOf(const GlyphFace& face, unsigned char character)
{
    int index = int(character) - face.firstCodePoint;
    if (index < 0 || index >= face.glyphCount) index = '?' - face.firstCodePoint;
    return face.glyphs[index];
}

// The toolkit's normal font: 12-pixel sans-serif, regular weight, code points
// 32 to 255, and the same face at 24 pixels for windows drawn at twice the
// size. The generator adds further faces (bold, larger sizes) that only the
// artwork tool uses.
const GlyphFace& normalFont();
const GlyphFace& largeFont();
// The normal font for a window drawn at scale (1 or 2) device pixels per pixel.
inline const GlyphFace& normalFont(int scale) { return scale >= 2 ? largeFont() : normalFont(); }
