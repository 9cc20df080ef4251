// Text in a glyph face, drawn into a framebuffer. Characters the face lacks
// are drawn as '?'.
#pragma once

#include <string_view>

#include "platform/gui/framebuffer.h"
#include "platform/gui/glyph_table.h"

enum class TextAlign { left, centre, right };

int textWidth(std::string_view text, const GlyphFace& face = normalFont());

// Draws one line with its baseline at y, starting at x; only pixels inside clip change.
void drawTextAt(Framebuffer& target, const CRect& clip, int x, int baseline, std::string_view text, CColor color,
                const GlyphFace& face = normalFont());

// One line aligned horizontally in box and centred vertically on it (not
// clipped to box, only to clip).
void drawTextInBox(Framebuffer& target, const CRect& clip, const CRect& box, std::string_view text, CColor color,
                   TextAlign align = TextAlign::centre, const GlyphFace& face = normalFont());
