// The invisible overlay on each parameter control. Left and middle presses
// pass through to the control; a right press opens the learn menu, whose
// choice is sent as tag 23 with the parameter index (learn) or the index
// plus 1000 (forget); a wheel step moves the control. User-interface thread
// (learns completed on other threads reach setController through the
// editor's idle).
#pragma once

#include "platform/gui/control.h"
#include "platform/gui/option_menu.h"

class MidiLearnView : public CControl, private MenuCloseListener {
public:
    // target: the control covered, not owned.
    MidiLearnView(const CRect& size, CControlListener* listener, long tag, CControl* target);
    ~MidiLearnView() override;

    void setController(int number) { controller = number; }
    int getController() const { return controller; }
    CControl* getTarget() const { return target; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
    bool onWheel(CDrawContext* context, const CPoint& where, float distance) override;

private:
    void runLearnMenu(CDrawContext* context, const CPoint& where);
    void menuClosed(CDrawContext* context, COptionMenu* menu) override;

    CControl* target;
    COptionMenu* learnMenu = nullptr;  // while it is open
    int controller = 0;  // the target parameter's MIDI controller, 0 = none
};
