/*
 * Holds a control's value within its range and decides when the control is painted. Changing the
 * value sets no flag: isDirty compares it with oldValue, which setDirty(false) brings up to date
 * once a draw is done. With a frame, update redraws through it; without one it draws straight into
 * the context it is given.
 */
#include "platform/gui/control.h"

#include <algorithm>

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

CControl::CControl(const CRect& rect, CControlListener* owner, long controlTag, CBitmap* picture)
    : CView(rect), listener(owner), tag(controlTag), background(picture)
{
    if (background) background->remember();
}

CControl::~CControl()
{
    if (background) background->forget();
}

void CControl::setBackground(CBitmap* bitmap)
{
    // The new bitmap is taken before the old one is released, so setting the bitmap already held
    // cannot drop its last reference in between.
    if (bitmap) bitmap->remember();
    if (background) background->forget();
    background = bitmap;
    setDirty(true);
}

void CControl::drawBackground(CDrawContext* context, CPoint offset)
{
    if (!background) return;
    if (transparent)
        background->drawTransparent(context, size, offset);
    else
        background->draw(context, size, offset);
}

void CControl::bounceValue()
{
    if (value > vmax) value = vmax;
    if (value < vmin) value = vmin;
}

bool CControl::isDirty() const { return dirty || value != oldValue; }

void CControl::setDirty(bool state)
{
    dirty = state;
    if (!state) oldValue = value;
}

void CControl::update(CDrawContext* context)
{
    if (!isDirty()) return;
    if (frame) {
        // Under a modal view only that view is drawn; this one waits until
        // the frame is drawn again in full.
        if (frame->getModalView() && frame->getModalView() != this) return;
        frame->redrawArea(size);
    } else if (context) {
        draw(context);
    }
    setDirty(false);
}

bool CControl::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    if (!mouseEnabled) return false;
    const long buttons = context ? context->getMouseButtons() : 0;
    float step = wheelInc * distance;
    if (buttons & kShift) step *= 0.1f;
    value += step;
    // With the default wheelInc of 0.1, a distance of 1 takes 0.95 to 1.05, which is held at 1
    // before the listener reads it.
    bounceValue();
    // One gesture per step.
    if (frame) frame->beginEdit(tag);
    if (listener) listener->valueChanged(context, this);
    if (frame) frame->endEdit(tag);
    return true;
}
