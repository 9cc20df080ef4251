/*
 * Paints a slider's row and decides when it needs painting again. The setters store the rate or
 * learn state and mark the view dirty; draw then forms the texts afresh from the current value and
 * that state, so no text is cached. The boxes are worked out from the view's rectangle and the
 * frame's scale on each call, and the ink methods measure the same texts in the same boxes.
 */
#include "editor/parameter_slider.h"

#include <cstdio>

#include "editor/editor_layout.h"
#include "editor/panel_text.h"
#include "editor/parameter_values.h"
#include "platform/gui/frame.h"

namespace {

constexpr const char* kWaitingTag = "LEARN";

}  // namespace

ParameterSlider::ParameterSlider(const CRect& rect, CControlListener* owner, long controlTag, int leftmost,
                                 int rightmost, CBitmap* handle, CBitmap* backgroundBitmap, CPoint offset,
                                 long style, const char* parameterName)
    : CHorizontalSlider(rect, owner, controlTag, leftmost, rightmost, handle, backgroundBitmap, offset, style),
      name(parameterName)
{
}

void ParameterSlider::setSampleRate(float rate)
{
    if (rate == sampleRate) return;
    // The text is formed before and after the rate is stored, and only a visible difference
    // repaints. Delay at value 0 goes from "2.27 ms" at 44100 Hz to "2.08 ms" at 48000 Hz; a
    // percentage stays as it is.
    const std::string before = valueText();
    sampleRate = rate;
    if (valueText() != before) setDirty(true);
}

void ParameterSlider::setLearnState(std::int32_t number, bool isWaiting)
{
    if (number == controller && isWaiting == waiting) return;
    controller = number;
    waiting = isWaiting;
    setDirty(true);
}

std::string ParameterSlider::valueText() const
{
    char text[kValueTextSize];
    parameterValueText(std::int32_t(tag), value, sampleRate, text);
    return text;
}

std::string ParameterSlider::learnText() const
{
    if (waiting) return kWaitingTag;
    if (controller == 0) return {};
    char text[16];
    std::snprintf(text, sizeof text, "CC %d", int(controller));
    return text;
}

// Without a frame the scale counts as 1.
int ParameterSlider::scale() const { return frame ? frame->getScale() : 1; }

// The layout's places within the row, at the frame's scale.
CRect ParameterSlider::nameBox() const
{
    const int s = scale();
    const int left = size.left + kSliderNameInset * s;
    return {left, size.top, left + kSliderNameWidth * s, size.bottom};
}

CRect ParameterSlider::valueBox() const
{
    // Layout columns are measured from the panel's edge, so kSliderLeft is taken off to get a
    // distance within the row. size.left is already scaled; only the distance is multiplied.
    const int s = scale();
    return {size.left + (kSliderValueLeft - kSliderLeft) * s, size.top, size.right - kSliderValueInset * s,
            size.bottom};
}

CRect ParameterSlider::learnBox() const
{
    const int s = scale();
    const int left = size.left + (kSliderLearnLeft - kSliderLeft) * s;
    return {left, size.top, left + kSliderLearnWidth * s, size.bottom};
}

CRect ParameterSlider::nameInk() const
{
    // Text, box and alignment must match those in draw, or the reported pixels miss the painted
    // ones.
    return panelTextInk(name, nameBox(), TextAlign::left, normalFont(scale()));
}
CRect ParameterSlider::valueInk() const
{
    return panelTextInk(valueText(), valueBox(), TextAlign::right, normalFont(scale()));
}
CRect ParameterSlider::learnInk() const
{
    return panelTextInk(learnText(), learnBox(), TextAlign::right, normalFont(scale()));
}

void ParameterSlider::draw(CDrawContext* context)
{
    // The toolkit's slider goes first, as its background would otherwise cover the texts.
    CHorizontalSlider::draw(context);
    const CRect clip = context->getClipRect();
    // Narrowing the caller's clip, not replacing it, keeps long texts inside the row without
    // painting outside the area being redrawn. The old clip is put back below.
    context->setClipRect(clip.intersection(size));
    // Beside the travel, on the row's own ground: no rim needed.
    context->drawString(name, nameBox(), kPanelText, TextAlign::left);
    context->drawString(valueText(), valueBox(), kPanelText, TextAlign::right);
    context->drawString(learnText(), learnBox(), waiting ? kPanelAccent : kPanelDimText, TextAlign::right);
    if (waiting) {
        // The row's outline in the accent colour, one pixel inside it.
        context->fillRect({size.left, size.top, size.right, size.top + 1}, kPanelAccent);
        context->fillRect({size.left, size.bottom - 1, size.right, size.bottom}, kPanelAccent);
        context->fillRect({size.left, size.top, size.left + 1, size.bottom}, kPanelAccent);
        context->fillRect({size.right - 1, size.top, size.right, size.bottom}, kPanelAccent);
    }
    context->setClipRect(clip);
    setDirty(false);
}
