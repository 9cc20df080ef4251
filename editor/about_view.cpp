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
    // The first report hides the view, which leaves the frame then: the
    // press is followed to its end by the frame it began in, which keeps
    // the mouse for it.
    CFrame* owner = frame ? frame : context->getFrame();
    if (!owner) return;
    owner->beginEdit(tag);
    owner->captureMouse(this);
    pressButtons = buttons;
    entryValue = value;
    pressed = true;
    // Each change is reported once (a hidden view is not drawn, so what was
    // last drawn would not catch up and the host would get the same value
    // again and again).
    reportedValue = oldValue;
    follow(context, where);
}

void AboutView::follow(CDrawContext* context, const CPoint& where)
{
    // Pressed inside, the value is toggled; dragged out, it returns.
    value = insideWithEdges(size, where) ? toggled(entryValue) : entryValue;
    if (value != reportedValue) {
        reportedValue = value;
        if (listener) listener->valueChanged(context, this);
    }
}

void AboutView::onMouseMoved(CDrawContext* context, const PointerState& state)
{
    if (!pressed) return;
    if (state.buttons != pressButtons) {
        finish(context);
        return;
    }
    follow(context, state.where);
}

void AboutView::onMouseUp(CDrawContext* context, const PointerState&)
{
    if (pressed) finish(context);
}

void AboutView::finish(CDrawContext* context)
{
    // Only the buttons of the press count: any change of them ends it.
    pressed = false;
    if (CFrame* owner = context->getFrame()) {
        owner->endEdit(tag);
        if (owner->getMouseCapture() == this) owner->releaseMouse();
    }
}
