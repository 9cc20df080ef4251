/*
 * A left press flips the control's value between 0 and 1, and drawing picks the matching half of
 * the bitmap.
 */
#include "platform/gui/controls.h"

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

COnOffButton::COnOffButton(const CRect& rect, CControlListener* owner, long controlTag, CBitmap* bitmap)
    : CControl(rect, owner, controlTag, bitmap)
{
}

void COnOffButton::draw(CDrawContext* context)
{
    // On shifts the picture by half the bitmap's height: a 40-row bitmap is drawn from row 20.
    if (background) drawBackground(context, {0, value != 0.0f ? background->getHeight() / 2 : 0});
    setDirty(false);
}

void COnOffButton::mouse(CDrawContext* context, CPoint&)
{
    if (!mouseEnabled || !context) return;
    if (!(context->getMouseButtons() & kLButton)) return;
    if (frame) frame->beginEdit(tag);
    value = value != 0.0f ? 0.0f : 1.0f;
    // The new value is stored first, so the listener reads it.
    if (listener) listener->valueChanged(context, this);
    if (frame) frame->endEdit(tag);
}
