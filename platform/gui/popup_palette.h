#pragma once

#include "platform/gui/geometry.h"

// The colours of the toolkit's own pop-ups (menus and the message dialog),
// matched to the editor's skin: a charcoal ground a step lighter than the
// editor's, so a pop-up stands off it, light grey text, and the skin's one
// amber accent for what is lit or chosen.
namespace popup_palette {

constexpr CColor kGround{0x2b, 0x2e, 0x33};
constexpr CColor kRim{0x4c, 0x51, 0x58};         // lighter than the ground: the edge reads on the dark editor
constexpr CColor kShadowEdge{0x1f, 0x21, 0x25};  // just inside the rim at the bottom, a soft drop
constexpr CColor kText{0xc8, 0xcc, 0xd0};
constexpr CColor kAccent{0xf2, 0xa3, 0x3a};      // the skin's accent, exactly
constexpr CColor kOnAccent{0x1b, 0x1c, 0x1f};    // text on the accent: dark, for contrast
constexpr CColor kSeparator{0x45, 0x49, 0x50};
constexpr CColor kColumnRule{0x3a, 0x3e, 0x44};

// The message dialog: the text on the ground, the buttons in a darker band.
constexpr CColor kBand{0x23, 0x25, 0x29};
constexpr CColor kButtonFace{0x3a, 0x3e, 0x44};
constexpr CColor kButtonBorder{0x5a, 0x5f, 0x67};
constexpr CColor kPressedFace{0x5c, 0x45, 0x24};  // the face lit by the accent, dimmed

}  // namespace popup_palette
