// The toolkit's ready-made controls.
#pragma once

#include "platform/gui/control.h"

class CBitmap;

enum ControlStyle : long {
    kHorizontal = 1 << 0,
    kLeft = 1 << 3,  // value 0 at the left end
    kRight = 1 << 4,
};

// A handle bitmap sliding over a background patch. The handle's left edge
// runs from minPos (value 0, with kLeft) to maxPos (value 1), both in window
// x coordinates; the background is drawn from offset (in the background
// picture) under the whole control, and the handle's transparent colour lets
// it show through. A left press drags: the handle jumps under the pointer
// when pressed outside it and follows from where it was taken when pressed on
// it; Shift moves at a tenth of the speed; Control with the press sets the
// default value. Changes are reported while dragging, from the moves the
// frame hands on until the button is let go.
class CHorizontalSlider : public CControl {
public:
    CHorizontalSlider(const CRect& size, CControlListener* listener, long tag, int minPos, int maxPos,
                      CBitmap* handle, CBitmap* background, CPoint offset, long style = kLeft);
    ~CHorizontalSlider() override;

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
    void onMouseMoved(CDrawContext* context, const PointerState& state) override;
    void onMouseUp(CDrawContext* context, const PointerState& state) override;

    // Where the handle's left edge is for the current value (window x).
    int handleLeft() const;

private:
    // The value for the pointer at x, reported when it changed.
    void follow(CDrawContext* context, int x, long buttons);

    struct Drag {
        bool active = false;
        bool fine = false;        // Shift held when the anchor was taken
        float anchorValue = 0.0f;
        int anchorX = 0;
        float reported = -1.0f;   // the value last reported
    } drag;
    int minPos;
    int maxPos;
    CBitmap* handle;
    CPoint offset;
    long style;
};

// Two images stacked in one bitmap, off above on; a left press toggles 0/1.
// Any value other than 0 shows the on image.
class COnOffButton : public CControl {
public:
    COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* bitmap);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
};

// A button that is 1 while pressed inside it and springs back; the picture
// holds the released image above the pressed one (heightOfOneImage each).
class CKickButton : public CControl {
public:
    CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage, CBitmap* bitmap,
                CPoint offset = {});

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
    void onMouseMoved(CDrawContext* context, const PointerState& state) override;
    void onMouseUp(CDrawContext* context, const PointerState& state) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;  // takes none

protected:
    bool pressed = false;  // a press is being followed
    float reportedValue = 0.0f;
    int heightOfOneImage;
    CPoint offset;
};
