/*
 * Adds text to the toolkit's horizontal slider: the name at the left, the value at the right and
 * the learn tag beside the value. The text boxes are derived from the row's rectangle and the
 * frame's scale, and both draw and the ink rectangles use them. The setters store new state and
 * ask for a redraw, which they skip when nothing has changed.
 */
#include "editor/parameter_slider.h"

#include <cstdio>

#include "editor/panel_text.h"
#include "editor/parameter_values.h"
#include "platform/gui/frame.h"

namespace {

constexpr int kNameInset = 10;   // from the row's left end
constexpr int kValueInset = 10;  // from the row's right end
constexpr int kValueWidth = 64;  // room for "2176.9 ms" and "-inf dB"
constexpr int kLearnWidth = 56;  // room for "CC 127" and "LEARN", left of the value
constexpr int kLearnGap = 8;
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
    // The texts before and after are compared, so a new rate that leaves the text as it was causes
    // no redraw.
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

// Waiting hides the controller number; with neither, the text is empty and drawPanelText returns
// at once.
std::string ParameterSlider::learnText() const
{
    if (waiting) return kWaitingTag;
    if (controller == 0) return {};
    char text[16];
    std::snprintf(text, sizeof text, "CC %d", int(controller));
    return text;
}

// Until the slider is in a frame there is none to ask, and lengths count at scale 1.
int ParameterSlider::scale() const { return frame ? frame->getScale() : 1; }

CRect ParameterSlider::nameBox() const
{
    return {size.left + kNameInset * scale(), size.top, size.left + size.width() / 2, size.bottom};
}

// At scale 1 with the right edge at 400 this spans 326 to 390; learnBox, measured from its left
// end, then spans 262 to 318.
CRect ParameterSlider::valueBox() const
{
    const int s = scale();
    return {size.right - (kValueInset + kValueWidth) * s, size.top, size.right - kValueInset * s, size.bottom};
}

CRect ParameterSlider::learnBox() const
{
    const CRect value = valueBox();
    const int s = scale();
    return {value.left - (kLearnGap + kLearnWidth) * s, size.top, value.left - kLearnGap * s, size.bottom};
}

// The ink rectangles must use the same text, box and alignment as draw, or they would no longer
// cover what it paints.
CRect ParameterSlider::nameInk() const
{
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
    // The base class draws first, so that the texts lie over the handle.
    CHorizontalSlider::draw(context);
    const CRect clip = context->getClipRect();
    // The rim reaches one pixel beyond a text's own pixels; the clip keeps it inside the row, and
    // intersecting respects a narrower clip already set.
    context->setClipRect(clip.intersection(size));
    drawPanelText(*context, name, nameBox(), kPanelText, TextAlign::left);
    drawPanelText(*context, valueText(), valueBox(), kPanelText, TextAlign::right);
    drawPanelText(*context, learnText(), learnBox(), waiting ? kPanelAccent : kPanelDimText, TextAlign::right);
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
