// Where a view draws: a framebuffer with a clip rectangle, and the pointer
// of the window it belongs to. Views draw in window coordinates; a pop-up's
// context maps them onto the pop-up's own buffer.
#pragma once

#include <string_view>

#include "platform/gui/framebuffer.h"
#include "platform/gui/geometry.h"
#include "platform/gui/text.h"
#include "platform/gui/window_backend.h"

class CFrame;

class CDrawContext {
public:
    // origin: the window coordinates of the buffer's top-left pixel.
    CDrawContext(CFrame* frame, Framebuffer& target, CPoint origin = {});

    CFrame* getFrame() const { return frame; }
    Framebuffer& buffer() { return target; }
    CPoint origin() const { return bufferOrigin; }

    void setClipRect(const CRect& clip);  // window coordinates
    CRect getClipRect() const;
    void resetClipRect();

    void fillRect(const CRect& rect, CColor color);
    // In the normal font of the frame's scale.
    void drawString(std::string_view text, const CRect& box, CColor color, TextAlign align = TextAlign::centre);
    const GlyphFace& face() const;

    // Buttons and modifiers now held (kLButton, ..., kShift, kControl) and the
    // pointer in window coordinates, as the frame's window reports them.
    // getMouseButtons reads the window afresh; getMouseLocation answers the
    // position of that same reading.
    long getMouseButtons();
    void getMouseLocation(CPoint& where);

    // The event this context handles. Events are handled at the editor's
    // idle, when a quick click may already be released: readings answer the
    // event's own buttons, modifiers and position, so the click still
    // counts. A context that handles no event reads the window live.
    void answerEvent(const PointerState& event);

private:
    CFrame* frame;
    Framebuffer& target;
    CPoint bufferOrigin;
    CRect clipRect;  // window coordinates
    CPoint lastLocation;
    PointerState event;
    bool answersEvent = false;
};
