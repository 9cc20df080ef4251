// Faces only the skin tool draws with (generated with the module's face by
// tools/make_glyph_table); the module itself carries none of them.
#pragma once

#include "platform/gui/glyph_table.h"

const GlyphFace& labelFont();     // bold 12 px, ASCII
const GlyphFace& captionFont();   // regular 15 px, ASCII
const GlyphFace& wordmarkFont();  // bold 20 px, space to 'Z'
const GlyphFace& titleFont();     // bold 46 px, space to 'Z'
// The same at twice the size, for the double-size pictures.
const GlyphFace& labelFontLarge();     // bold 24 px, ASCII
const GlyphFace& captionFontLarge();   // regular 30 px, ASCII
const GlyphFace& wordmarkFontLarge();  // bold 40 px, '?' to 'Z'
const GlyphFace& titleFontLarge();     // bold 92 px, '?' to 'Z'
