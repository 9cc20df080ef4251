// The base of everything placed in a frame. A view draws itself, takes mouse
// presses and wheel steps, and knows whether it needs drawing again.
#pragma once

#include "platform/gui/draw_context.h"
#include "platform/gui/geometry.h"
#include "platform/gui/reference_counter.h"

class CFrame;

class CView : public CReferenceCounter {
public:
    explicit CView(const CRect& size);
    ~CView() override = default;

    virtual void draw(CDrawContext* context);
    // A press at where (window coordinates). A view that follows the
    // pointer from there takes the mouse (CFrame::captureMouse) and then gets
    // the moves and releases until every button is up; nothing waits inside.
    virtual void mouse(CDrawContext* context, CPoint& where);
    virtual void onMouseMoved(CDrawContext* context, const PointerState& state);
    // state: the buttons still held after the release.
    virtual void onMouseUp(CDrawContext* context, const PointerState& state);
    // A wheel step of distance (positive away from the user); true when taken.
    virtual bool onWheel(CDrawContext* context, const CPoint& where, float distance);

    virtual void setDirty(bool state = true) { dirty = state; }
    virtual bool isDirty() const { return dirty; }

    const CRect& getViewSize() const { return size; }
    virtual void setViewSize(const CRect& rect);

    // A transparent view gets the frame's background drawn under it first.
    void setTransparency(bool state) { transparent = state; }
    bool getTransparency() const { return transparent; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }

    CFrame* getFrame() const { return frame; }
    void setFrame(CFrame* owner) { frame = owner; }  // by CFrame::addView and removeView

protected:
    CRect size;
    bool dirty = true;
    bool transparent = false;
    bool mouseEnabled = true;
    CFrame* frame = nullptr;
};
