// Text the editor draws over its skin at run time: a slider's name, value and
// learn tag, the current program, a switch's learn line. Drawn with a dark
// rim so that it reads on the ground and over a slider's handle alike.
//
// User-interface thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/view.h"

// The panel's colours, those of the skin's artwork.
inline constexpr CColor kPanelText{0xc8, 0xcc, 0xd0};
inline constexpr CColor kPanelDimText{0x9c, 0xa2, 0xa9};
inline constexpr CColor kPanelAccent{0xf2, 0xa3, 0x3a};
inline constexpr CColor kPanelRim{0x0b, 0x0c, 0x0d};

void drawPanelText(CDrawContext& context, std::string_view text, const CRect& box, CColor color, TextAlign align);
// The pixels that drawing it in face may change: the line's extent with its
// rim (empty for no text).
CRect panelTextInk(std::string_view text, const CRect& box, TextAlign align, const GlyphFace& face = normalFont());

// Lines of text (split at '\n', one per kPanelLineHeight from the top, or
// one line centred in the rectangle) in a rectangle of the window, clipped to
// it; the frame draws the skin under them.
inline constexpr int kPanelLineHeight = 14;

class PanelText : public CView {
public:
    PanelText(const CRect& size, TextAlign align);

    // Marks the view dirty only when something changes.
    void setText(std::string_view text, CColor color = kPanelText);
    const std::string& getText() const { return text; }
    CColor getColor() const { return color; }

    void draw(CDrawContext* context) override;

private:
    std::string text;
    CColor color = kPanelText;
    TextAlign align;
};
