// The twelve parameter controls with their learn overlays, built by open.
#include <string>

#include "editor/about_view.h"
#include "editor/editor_layout.h"
#include "editor/effect_editor.h"
#include "editor/midi_learn_view.h"
#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor/parameter_values.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/frame.h"

namespace {

// Both constants are reserved arguments, so neither -1 nor 0 can name a picture in the bitmap
// cache: -1 takes the editor's own background, 0 takes no picture.
constexpr int kUseEditorBackground = -1;
constexpr int kNoBitmap = 0;
// One wheel step drives a switch fully on or off.
constexpr float kSwitchWheelIncrement = 10.0f;

}  // namespace

// Needs the frame, the background picture and the bitmap cache in place, since the controls take
// their pictures here and join the frame at once. Sliders fill the records below kSliderCount; the
// switches follow.
void EffectEditor::buildParameterControls()
{
    // Layout constants are in unscaled units, so each position, size and travel limit is
    // multiplied by s before it is passed on.
    const int s = scale;
    for (int i = 0; i < kSliderCount; ++i)
        addSlider(s * kSliderLeft, s * (kSliderTop + kSliderPitch * i), s * kSliderWidth, s * kSliderHeight, i,
                  bitmapFor(kHandleBitmap, s), true, s * kSliderMinPos, s * kSliderMaxPos, kLeft,
                  kUseEditorBackground, 0, 0);
    // The sliders' background keeps the toolkit's transparent colour, white.
    for (int i = 0; i < kSliderCount; ++i) controls[std::size_t(i)].control->setTransparency(true);
    addSwitch(s * kFixSwitch.x, s * kFixSwitch.y, s * kSwitchSize, s * kSwitchSize, kFix,
              bitmapFor(kSwitchBitmap, s), true);
    addSwitch(s * kGatingSwitch.x, s * kGatingSwitch.y, s * kSwitchSize, s * kSwitchSize, kGating,
              bitmapFor(kSwitchBitmap, s), true);
    // Caption i belongs to parameter kSliderCount + i; applyControllers relies on this order when
    // it turns an index back into a caption.
    for (std::size_t i = 0; i < switchCaptions.size(); ++i) {
        switchCaptions[i] = new PanelText(scaled(kSwitchCaptionRects[i], s), TextAlign::left);
        frame->addView(switchCaptions[i]);
    }
    programName = new PanelText(scaled(kProgramNameRect, s), TextAlign::left);
    frame->addView(programName);
}

// Carries the plugin's learn state to the overlays, sliders and captions. Repeating it is cheap,
// because setLearnState and setText ignore values that have not changed.
void EffectEditor::applyControllers()
{
    // Read once, so a single pass marks at most one control as waiting even if the target changes
    // meanwhile; -1 (none) matches no index.
    const std::int32_t waiting = plugin.pendingLearnTarget();
    for (int i = 0; i < kNumParameters; ++i) {
        const ParameterControlRecord& record = controls[std::size_t(i)];
        const std::int32_t controller = plugin.learnedController(i);
        // The overlay is told even when its control is not shown, so this comes before the test
        // that skips hidden records.
        if (record.learnView) record.learnView->setController(controller);
        if (!record.shown || !record.control) continue;
        if (i < kSliderCount) {
            // The cast holds because buildParameterControls puts a ParameterSlider in every record
            // below kSliderCount.
            static_cast<ParameterSlider*>(record.control)->setLearnState(controller, waiting == i);
            continue;
        }
        // A switch's tag in the column beneath the switches.
        PanelText* caption = switchCaptions[std::size_t(i - kSliderCount)];
        if (!caption) continue;
        const std::string name = parameterTitle(i);
        // Waiting takes precedence over an assigned controller. The line break gives two lines,
        // such as "Gating" above "CC 21"; a switch with neither state gets an empty caption.
        if (waiting == i)
            caption->setText(name + "\nLEARN", kPanelAccent);
        else if (controller != 0)
            caption->setText(name + "\nCC " + std::to_string(controller), kPanelDimText);
        else
            caption->setText("");
    }
}

// Only sliders show a text that can depend on the rate; setSampleRate decides for each whether
// that text changed.
void EffectEditor::applySampleRate()
{
    const float rate = plugin.sampleRate();
    for (int i = 0; i < kSliderCount; ++i)
        if (const ParameterControlRecord& record = controls[std::size_t(i)]; record.shown && record.control)
            static_cast<ParameterSlider*>(record.control)->setSampleRate(rate);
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
    auto* slider = new ParameterSlider(size, this, index, minPos, maxPos, handle, patch, offset, style,
                                       parameterTitle(index));
    // Value and rate are set before placeControl adds the slider to the frame, so its first
    // drawing already shows the plugin's state and not the default 44100 Hz.
    slider->setValue(plugin.parameterValue(index));
    slider->setSampleRate(plugin.sampleRate());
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

// Fills the record that applyControllers and applySampleRate later read. With show false, control
// and overlay exist but never join the frame.
void EffectEditor::placeControl(int index, CControl* control, bool show)
{
    ParameterControlRecord& record = controls[std::size_t(index)];
    record.control = control;
    record.shown = show;
    // The overlay takes the control's exact rectangle and reports under kLearnIndex, not the
    // parameter's index, so the editor can tell a learn request from a value change.
    record.learnView = new MidiLearnView(control->getViewSize(), this, kLearnIndex, control);
    if (show) {
        // The overlay lies on top of its control.
        frame->addView(control);
        frame->addView(record.learnView);
    }
}
