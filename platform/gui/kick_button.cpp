/*
 * Works as a momentary button: value is 1 while the pressed pointer is over the control and 0
 * otherwise, which also selects the image to draw. A left press begins an edit and captures the
 * mouse, moves update value, and the release sets it to 0 and ends the edit. The listener hears
 * only of values that differ from reportedValue.
 */
#include "platform/gui/controls.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

CKickButton::CKickButton(const CRect& rect, CControlListener* owner, long controlTag, int imageHeight,
                         CBitmap* bitmap, CPoint pictureOffset)
    : CControl(rect, owner, controlTag, bitmap), heightOfOneImage(imageHeight), offset(pictureOffset)
{
}

void CKickButton::draw(CDrawContext* context)
{
    drawBackground(context, {offset.x, offset.y + (value != 0.0f ? heightOfOneImage : 0)});
    setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& where)
{
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    if (frame) {
        frame->beginEdit(tag);
        frame->captureMouse(this);
    }
    pressed = true;
    reportedValue = value;
    PointerState state{where, kLButton};
    // The press goes through the move handler, so a press inside reports 1 at once.
    onMouseMoved(context, state);
}

void CKickButton::onMouseMoved(CDrawContext* context, const PointerState& state)
{
    if (!pressed) return;
    value = size.contains(state.where) ? 1.0f : 0.0f;
    if (value != reportedValue) {
        reportedValue = value;
        if (listener) listener->valueChanged(context, this);
    }
}

void CKickButton::onMouseUp(CDrawContext* context, const PointerState& state)
{
    if (!pressed || (state.buttons & kLButton)) return;
    pressed = false;
    // Springs back on release.
    value = 0.0f;
    // If the pointer was dragged off first, 0 has already been reported and is not sent again.
    if (value != reportedValue && listener) listener->valueChanged(context, this);
    if (CFrame* owner = context->getFrame()) owner->endEdit(tag);
}

bool CKickButton::onWheel(CDrawContext*, const CPoint&, float) { return false; }
