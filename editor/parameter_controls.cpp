// The twelve parameter controls with their learn overlays, built by open.
#include "editor/about_view.h"
#include "editor/editor_layout.h"
#include "editor/effect_editor.h"
#include "editor/midi_learn_view.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"

namespace {

constexpr int kUseEditorBackground = -1;
constexpr int kNoBitmap = 0;
// One wheel step drives a switch fully on or off.
constexpr float kSwitchWheelIncrement = 10.0f;

}  // namespace

void EffectEditor::buildParameterControls()
{
    for (int i = 0; i < kSliderCount; ++i)
        addSlider(kSliderLeft, kSliderTop + kSliderPitch * i, kSliderWidth, kSliderHeight, i, kHandleBitmap, true,
                  kSliderMinPos, kSliderMaxPos, kLeft, kUseEditorBackground, 0, 0);
    // The sliders' background keeps the toolkit's transparent colour, white.
    for (int i = 0; i < kSliderCount; ++i) controls[std::size_t(i)].control->setTransparency(true);
    addSwitch(kFixSwitch.x, kFixSwitch.y, kSwitchSize, kSwitchSize, kFix, kSwitchBitmap, true);
    addSwitch(kGatingSwitch.x, kGatingSwitch.y, kSwitchSize, kSwitchSize, kGating, kSwitchBitmap, true);
}

void EffectEditor::addSlider(int x, int y, int width, int height, int index, int handleBitmap, bool show,
                             int minPos, int maxPos, long style, int backgroundBitmap, int offsetX, int offsetY)
{
    const CRect size{x, y, x + width, y + height};
    CBitmap* handle = handleBitmap == kNoBitmap ? nullptr : bitmapCache.lookup(handleBitmap);
    CBitmap* patch = backgroundBitmap == kUseEditorBackground ? background
                     : backgroundBitmap == kNoBitmap           ? nullptr
                                                               : bitmapCache.lookup(backgroundBitmap);
    // The slider shows the patch of the background picture that lies under it.
    const CPoint offset{x - offsetX, y - offsetY};
    auto* slider = new CHorizontalSlider(size, this, index, minPos, maxPos, handle, patch, offset, style);
    slider->setValue(plugin.parameterValue(index));
    placeControl(index, slider, show);
}

void EffectEditor::addSwitch(int x, int y, int width, int height, int index, int bitmap, bool show)
{
    const CRect size{x, y, x + width, y + height};
    auto* button = new COnOffButton(size, this, index, bitmap == kNoBitmap ? nullptr : bitmapCache.lookup(bitmap));
    button->setValue(plugin.parameterValue(index));
    button->setWheelInc(kSwitchWheelIncrement);
    placeControl(index, button, show);
}

void EffectEditor::placeControl(int index, CControl* control, bool show)
{
    ParameterControlRecord& record = controls[std::size_t(index)];
    record.control = control;
    record.shown = show;
    record.learnView = new MidiLearnView(control->getViewSize(), this, kLearnIndex, control);
    if (show) {
        // The overlay lies on top of its control.
        frame->addView(control);
        frame->addView(record.learnView);
    }
}
