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

MidiLearnView::~MidiLearnView()
{
    if (learnMenu) {
        learnMenu->setCloseListener(nullptr);
        learnMenu->forget();
    }
}

void MidiLearnView::runLearnMenu(CDrawContext* context, const CPoint& where)
{
    CFrame* owner = frame ? frame : context->getFrame();
    if (!owner || learnMenu) return;
    // Under this style choosing an entry toggles its mark, and a new menu has
    // none: afterwards the chosen entry is the one marked.
    learnMenu = new COptionMenu({where.x, where.y, where.x + 1, where.y + 1}, nullptr, 0, nullptr, nullptr,
                                kLearnMenuStyle);
    if (controller != 0) {
        learnMenu->addEntry("MidiLearn New");
        char forget[32];
        std::snprintf(forget, sizeof forget, "Forget CC %d", controller);
        learnMenu->addEntry(forget);
    } else {
        learnMenu->addEntry("MidiLearn");
    }
    learnMenu->setCloseListener(this);
    // It opens below the press and lives until it closes; the frame drives it.
    if (!learnMenu->popup(*owner, {where.x, where.y + 1})) menuClosed(context, learnMenu);
}

void MidiLearnView::menuClosed(CDrawContext* context, COptionMenu* menu)
{
    if (menu != learnMenu) return;
    const bool learn = menu->isCheckEntry(0);
    const bool forget = menu->isCheckEntry(1);
    learnMenu = nullptr;
    menu->setCloseListener(nullptr);
    if ((learn || forget) && target) {
        value = float(target->getTag()) + (forget ? kForgetOffset : 0.0f);
        if (listener) listener->valueChanged(context, this);
    }
    menu->forget();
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
