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
    long buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    if (frame) frame->beginEdit(tag);
    float reported = value;
    CPoint pointer = where;
    while (buttons & kLButton) {
        value = size.contains(pointer) ? 1.0f : 0.0f;
        if (value != reported) {
            reported = value;
            if (listener) listener->valueChanged(context, this);
        }
        doIdleStuff();
        buttons = context->getMouseButtons();
        context->getMouseLocation(pointer);
    }
    // Springs back on release.
    value = 0.0f;
    if (value != reported && listener) listener->valueChanged(context, this);
    if (frame) frame->endEdit(tag);
}

bool CKickButton::onWheel(CDrawContext*, const CPoint&, float) { return false; }
