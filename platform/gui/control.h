// A view with a value 0..1 that reports its changes to a listener.
#pragma once

#include "platform/gui/view.h"

class CBitmap;
class CControl;

class CControlListener {
public:
    virtual ~CControlListener() = default;
    virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
};

class CControl : public CView {
public:
    // The control keeps a reference to background for its life.
    CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background = nullptr);
    ~CControl() override;

    virtual void setValue(float newValue) { value = newValue; }
    virtual float getValue() const { return value; }
    long getTag() const { return tag; }
    void setWheelInc(float increment) { wheelInc = increment; }
    float getWheelInc() const { return wheelInc; }  // 0.1 unless set
    CBitmap* getBackground() const { return background; }
    void setBackground(CBitmap* bitmap);

    // Holds the value within min..max.
    void bounceValue();
    // Dirty when marked so or when the value moved since it was last drawn.
    bool isDirty() const override;
    void setDirty(bool state = true) override;
    // Draws the control now if it is dirty (the frame's background first when transparent).
    virtual void update(CDrawContext* context);
    // Lets the window draw and take its events while a tracking loop runs.
    void doIdleStuff();

    // By default a wheel step moves the value by wheelInc times the distance
    // (a tenth of that with Shift) and reports it.
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

protected:
    // Draws the background at offset into it, drawn transparently when the
    // control is transparent; nothing without a background.
    void drawBackground(CDrawContext* context, CPoint offset);

    CControlListener* listener;
    long tag;
    float value = 0.0f;
    float oldValue = 1.0f;  // the value last drawn
    float defaultValue = 0.5f;  // where Control-click puts a slider
    float vmin = 0.0f;
    float vmax = 1.0f;
    float wheelInc = 0.1f;
    CBitmap* background = nullptr;
};
