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
    // Centred on its box but clipped only by the context, as a label wider
    // than its box may be.
    if (text[0] != ' ') context->drawString(text, textRect, textColor, TextAlign::centre);
    setDirty(false);
}

void AboutView::mouse(CDrawContext* context, CPoint& where)
{
    if (!mouseEnabled) return;
    const long buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    const float entry = value;
    // The first report hides the view, which leaves the frame then: the
    // press is tracked to its end in the frame it began in.
    CFrame* owner = frame ? frame : context->getFrame();
    if (owner) owner->beginEdit(tag);
    // Pressed inside, the value is toggled; dragged out, it returns; each
    // change is reported once (a hidden view is not drawn, so what was last
    // drawn would not catch up and the host would get the same value
    // again and again).
    CPoint pointer = where;
    float reported = oldValue;
    for (;;) {
        value = insideWithEdges(size, pointer) ? toggled(entry) : entry;
        if (value != reported) {
            reported = value;
            if (listener) listener->valueChanged(context, this);
        }
        if (owner) owner->doIdleStuff();
        if (context->getMouseButtons() != buttons) break;
        context->getMouseLocation(pointer);
    }
    if (owner) owner->endEdit(tag);
}
