#include "platform/gui/controls.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"

CHorizontalSlider::CHorizontalSlider(const CRect& rect, CControlListener* owner, long controlTag, int leftmost,
                                     int rightmost, CBitmap* handleBitmap, CBitmap* backgroundBitmap,
                                     CPoint backgroundOffset, long sliderStyle)
    : CControl(rect, owner, controlTag, backgroundBitmap), minPos(leftmost), maxPos(rightmost),
      handle(handleBitmap), offset(backgroundOffset), style(sliderStyle | kHorizontal)
{
    if (handle) handle->remember();
}

CHorizontalSlider::~CHorizontalSlider()
{
    if (handle) handle->forget();
}

int CHorizontalSlider::handleLeft() const
{
    const float span = vmax - vmin;
    float share = span > 0.0f ? (value - vmin) / span : 0.0f;
    if (!(share >= 0.0f)) share = 0.0f;  // also NaN
    share = std::min(share, 1.0f);
    const int travelled = int(std::lround(share * float(maxPos - minPos)));
    return (style & kRight) ? maxPos - travelled : minPos + travelled;
}

void CHorizontalSlider::draw(CDrawContext* context)
{
    drawBackground(context, offset);
    if (handle) {
        // The handle never spills out of the control, even at the far end.
        const CRect clip = context->getClipRect();
        context->setClipRect(clip.intersection(size));
        const int left = handleLeft();
        const int top = size.top + (size.height() - handle->getHeight()) / 2;
        handle->drawTransparent(context, {left, top, left + handle->getWidth(), top + handle->getHeight()});
        context->setClipRect(clip);
    }
    setDirty(false);
}

void CHorizontalSlider::mouse(CDrawContext* context, CPoint& where)
{
    if (!mouseEnabled || !context) return;
    long buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) return;
    if (buttons & kControl) {
        // A gesture of its own, so that a host recording touches takes it.
        if (frame) frame->beginEdit(tag);
        value = defaultValue;
        if (listener) listener->valueChanged(context, this);
        if (frame) frame->endEdit(tag);
        return;
    }
    const int range = maxPos - minPos;
    if (range <= 0) return;
    const float span = vmax - vmin;

    // Pressed beside the handle, its centre jumps under the pointer; pressed
    // on it, it keeps its place under the pointer. From then on the value
    // follows the pointer's movement from an anchor, taken again whenever
    // Shift changes so the switch between speeds does not jump.
    const int handleWidth = handle ? handle->getWidth() : 0;
    const int left = handleLeft();
    if (where.x < left || where.x >= left + handleWidth) {
        const int jumpedLeft = where.x - handleWidth / 2;
        const float share = float(jumpedLeft - minPos) / float(range);
        value = vmin + span * ((style & kRight) ? 1.0f - share : share);
        bounceValue();
    }
    drag.reported = where.x >= left && where.x < left + handleWidth ? value : -1.0f;
    drag.fine = (buttons & kShift) != 0;
    drag.anchorValue = value;
    drag.anchorX = where.x;
    drag.active = true;
    if (frame) {
        frame->beginEdit(tag);
        frame->captureMouse(this);
    }
    follow(context, where.x, buttons);
}

void CHorizontalSlider::follow(CDrawContext* context, int x, long buttons)
{
    const bool fine = (buttons & kShift) != 0;
    if (fine != drag.fine) {
        drag.fine = fine;
        drag.anchorValue = value;
        drag.anchorX = x;
    }
    const float direction = (style & kRight) ? -1.0f : 1.0f;
    const float speed = fine ? 0.1f : 1.0f;
    value = drag.anchorValue + direction * (vmax - vmin) * speed * float(x - drag.anchorX) / float(maxPos - minPos);
    bounceValue();
    if (value != drag.reported) {
        drag.reported = value;
        if (listener) listener->valueChanged(context, this);
    }
}

void CHorizontalSlider::onMouseMoved(CDrawContext* context, const PointerState& state)
{
    if (drag.active) follow(context, state.where.x, state.buttons);
}

void CHorizontalSlider::onMouseUp(CDrawContext* context, const PointerState& state)
{
    if (!drag.active || (state.buttons & kLButton)) return;
    follow(context, state.where.x, state.buttons);
    drag.active = false;
    // The frame that began the gesture ends it.
    if (CFrame* owner = context->getFrame()) owner->endEdit(tag);
}
