/*
 * Lets views draw in window coordinates: each call subtracts bufferOrigin from both the shape and
 * the clip before it touches the target buffer. Pointer readings come from the stored event after
 * answerEvent, and from the frame's window otherwise.
 */
#include "platform/gui/draw_context.h"

#include "platform/gui/frame.h"

CDrawContext::CDrawContext(CFrame* owner, Framebuffer& buffer, CPoint origin)
    : frame(owner), target(buffer), bufferOrigin(origin)
{
    resetClipRect();
}

void CDrawContext::setClipRect(const CRect& clip) { clipRect = clip; }
CRect CDrawContext::getClipRect() const { return clipRect; }
// The whole buffer, expressed in window coordinates: 100 by 50 pixels with origin (30, 200) give a
// clip from (30, 200) to (130, 250).
void CDrawContext::resetClipRect() { clipRect = target.bounds().offset(bufferOrigin.x, bufferOrigin.y); }

void CDrawContext::fillRect(const CRect& rect, CColor color)
{
    target.fill(rect.offset(-bufferOrigin.x, -bufferOrigin.y), color,
                clipRect.offset(-bufferOrigin.x, -bufferOrigin.y));
}

void CDrawContext::drawString(std::string_view text, const CRect& box, CColor color, TextAlign align)
{
    drawTextInBox(target, clipRect.offset(-bufferOrigin.x, -bufferOrigin.y),
                  box.offset(-bufferOrigin.x, -bufferOrigin.y), text, color, align, face());
}

void CDrawContext::answerEvent(const PointerState& pointer)
{
    event = pointer;
    answersEvent = frame != nullptr;
}

const GlyphFace& CDrawContext::face() const { return normalFont(frame ? frame->getScale() : 1); }

long CDrawContext::getMouseButtons()
{
    // Without an open frame no button counts as held, and lastLocation keeps its earlier value.
    if (!frame || !frame->isOpen()) return 0;
    if (answersEvent) {
        lastLocation = event.where;
        return event.buttons;
    }
    const PointerState state = frame->pointer();
    lastLocation = state.where;
    return state.buttons;
}

// Reads (0, 0) until getMouseButtons has stored a position; answerEvent alone stores none here.
void CDrawContext::getMouseLocation(CPoint& where) { where = lastLocation; }
