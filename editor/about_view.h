// The about picture with the version line, over the upper 363 rows of the
// window. The editor places it in the frame as the modal view when "About"
// is chosen; a click reports tag 14, which hides it. User-interface thread.
#pragma once

#include <cstddef>

#include "platform/gui/controls.h"

class AboutView : public CKickButton {
public:
    static constexpr std::size_t kTextCapacity = 256;  // 255 characters and a terminator

    // A missing text is kept as a single blank, which draws no line.
    AboutView(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage, CBitmap* picture,
              CPoint offset, const char* text, const CRect& textRect, CColor textColor);

    const char* getText() const { return text; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
    void onMouseMoved(CDrawContext* context, const PointerState& state) override;
    void onMouseUp(CDrawContext* context, const PointerState& state) override;

private:
    void follow(CDrawContext* context, const CPoint& where);
    void finish(CDrawContext* context);

    long pressButtons = 0;  // the buttons and modifiers of the press followed
    float entryValue = 0.0f;
    char text[kTextCapacity];
    CRect textRect;
    CColor textColor;
};
