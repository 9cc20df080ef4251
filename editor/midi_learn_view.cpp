#include "editor/midi_learn_view.h"

#include <cstdio>

#include "platform/gui/frame.h"
#include "platform/gui/option_menu.h"

namespace {

constexpr long kLearnMenuStyle = kPopupStyle | kMultipleCheckStyle | kNoDrawStyle;  // 0x1601
constexpr float kForgetOffset = 1000.0f;

}  // namespace

MidiLearnView::MidiLearnView(const CRect& rect, CControlListener* owner, long controlTag, CControl* covered)
    : CControl(rect, owner, controlTag), target(covered)
{
}

void MidiLearnView::draw(CDrawContext*) { setDirty(false); }

void MidiLearnView::mouse(CDrawContext* context, CPoint& where)
{
    if (!(context->getMouseButtons() & kRButton)) {
        if (target) target->mouse(context, where);
        return;
    }
    runLearnMenu(context, where);
}

void MidiLearnView::runLearnMenu(CDrawContext* context, const CPoint& where)
{
    CFrame* owner = frame ? frame : context->getFrame();
    if (!owner) return;
    // Under this style choosing an entry toggles its mark, and a new menu has
    // none: afterwards the chosen entry is the one marked.
    COptionMenu* learnMenu = new COptionMenu({where.x, where.y, where.x + 1, where.y + 1}, nullptr, 0, nullptr, nullptr,
                                              kLearnMenuStyle);
    if (controller != 0) {
        learnMenu->addEntry("MidiLearn New");
        char forget[32];
        std::snprintf(forget, sizeof forget, "Forget CC %d", controller);
        learnMenu->addEntry(forget);
    } else {
        learnMenu->addEntry("MidiLearn");
    }
    owner->addView(learnMenu);
    CPoint at = where;
    learnMenu->mouse(context, at);

    const bool learn = learnMenu->isCheckEntry(0);
    const bool forget = learnMenu->isCheckEntry(1);
    if ((learn || forget) && target) {
        value = float(target->getTag()) + (forget ? kForgetOffset : 0.0f);
        if (listener) listener->valueChanged(context, this);
    }
    owner->removeView(learnMenu, true);
}

bool MidiLearnView::onWheel(CDrawContext* context, const CPoint&, float distance)
{
    if (!target) return true;
    float v = target->getValue();
    setWheelInc(target->getWheelInc());
    const float step = getWheelInc() * distance;
    v += (context->getMouseButtons() & kShift) ? step * 0.1f : step;
    if (v > 1.0f) v = 1.0f;
    if (!(v >= 0.0f)) v = 0.0f;  // also a distance that is not a number
    target->setValue(v);
    // Each step is a gesture of its own, reported even at either end of the
    // range, where the value stays.
    CFrame* owner = frame ? frame : context->getFrame();
    const long edited = target->getTag();
    if (owner) owner->beginEdit(edited);
    if (listener) listener->valueChanged(context, target);
    if (owner) owner->endEdit(edited);
    return true;
}
