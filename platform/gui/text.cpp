/*
 * Measures and draws single lines of text by walking a pen through the glyphs' advances. The boxed
 * form turns an alignment into a start and a baseline, then leaves the drawing to drawTextAt.
 */
#include "platform/gui/text.h"

int textWidth(std::string_view text, const GlyphFace& face)
{
    int width = 0;
    for (char c : text) width += glyphOf(face, static_cast<unsigned char>(c)).advance;
    return width;
}

void drawTextAt(Framebuffer& target, const CRect& clip, int x, int baseline, std::string_view text, CColor color,
                const GlyphFace& face)
{
    // Limiting the clip to the framebuffer keeps every blend below inside it.
    const CRect visible = clip.intersection(target.bounds());
    if (visible.isEmpty()) return;
    int pen = x;
    for (char c : text) {
        const GlyphMetrics& glyph = glyphOf(face, static_cast<unsigned char>(c));
        // The glyph's top counts upwards from the baseline: baseline 20, top 12 and height 15
        // cover rows 8 to 22.
        const CRect box{pen + glyph.left, baseline - glyph.top, pen + glyph.left + glyph.width,
                        baseline - glyph.top + glyph.height};
        const CRect drawn = box.intersection(visible);
        for (int py = drawn.top; py < drawn.bottom; ++py) {
            // Rows count from the unclipped box, so a glyph cut at the top starts further into its
            // coverage.
            const std::uint8_t* coverage = face.coverage + glyph.offset + std::size_t(py - box.top) * glyph.width;
            for (int px = drawn.left; px < drawn.right; ++px) target.blend(px, py, color, coverage[px - box.left]);
        }
        pen += glyph.advance;
    }
}

void drawTextInBox(Framebuffer& target, const CRect& clip, const CRect& box, std::string_view text, CColor color,
                   TextAlign align, const GlyphFace& face)
{
    const int width = textWidth(text, face);
    int x = box.left;
    if (align == TextAlign::centre) x = box.left + (box.width() - width) / 2;
    if (align == TextAlign::right) x = box.right - width;
    // Height 20 with ascent 11 and descent 3 puts the baseline 14 below the box's top.
    const int baseline = box.top + (box.height() - (face.ascent + face.descent)) / 2 + face.ascent;
    drawTextAt(target, clip, x, baseline, text, color, face);
}
