// A user's input on the headless screen as the editor tests script it.
#pragma once

#include "platform/gui/geometry.h"
#include "platform/gui/headless/headless_backend.h"

inline CPoint centreOf(const CRect& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

// A press held over one more idle before its release, as a user's click
// lasts a moment: the control sees the pointer move on the spot, then the
// release.
inline void clickAndHold(CPoint where, long buttons = kLButton)
{
    headlessScreen().press(where, buttons);
    headlessScreen().move(where, buttons);
    headlessScreen().release(where, buttons);
}
