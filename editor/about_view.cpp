#include "editor/about_view.h"

#include <cstring>

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

namespace {

bool insideWithEdges(const CRect& rect, const CPoint& p)
{
    return p.x >= rect.left && p.x <= rect.right && p.y >= rect.top && p.y <= rect.bottom;
}

float toggled(float entry) { return entry == 0.0f ? 1.0f : 0.0f; }

}  // namespace

AboutView::AboutView(const CRect& rect, CControlListener* owner, long controlTag, int imageHeight, CBitmap* picture,
                     CPoint pictureOffset, const char* line, const CRect& lineRect, CColor lineColor)
    : CKickButton(rect, owner, controlTag, imageHeight, picture, pictureOffset), textRect(lineRect),
      textColor(lineColor)
{
    if (!line) line = " ";
    std::strncpy(text, line, kTextCapacity - 1);
    text[kTextCapacity - 1] = 0;
}

void AboutView::draw(CDrawContext* context)
{
    bounceValue();
    if (background) background->draw(context, size, {0, 0});
    if (text[0] != ' ') {
        CTextEdit line(textRect, listener, 0, text, nullptr, 0);
        line.setFontColor(textColor);
        line.setTransparency(true);
        line.draw(context);
    }
    setDirty(false);
}

void AboutView::mouse(CDrawContext* context, CPoint& where)
{
    if (!mouseEnabled || !(context->getMouseButtons() & kLButton)) return;
    const float entry = value;
    const long buttons = context->getMouseButtons();
    if (buttons == 0) {
        value = toggled(entry);
        if (listener) listener->valueChanged(context, this);
        return;
    }
    if (frame) frame->beginEdit(tag);
    // Pressed inside, the value is toggled; dragged out, it returns; each
    // change from what was last drawn is reported.
    CPoint pointer = where;
    for (;;) {
        value = insideWithEdges(size, pointer) ? toggled(entry) : entry;
        if (value != oldValue && listener) listener->valueChanged(context, this);
        doIdleStuff();
        if (context->getMouseButtons() != buttons) break;
        context->getMouseLocation(pointer);
    }
    if (frame) frame->endEdit(tag);
}
