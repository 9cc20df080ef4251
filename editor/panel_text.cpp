/*
 * Paints short text so that it stays legible over a picture: four copies in the rim colour, each
 * shifted one pixel, then the text in its own colour. panelTextInk computes the pixels this may
 * touch from the same box and alignment. PanelText holds a text and colour, marks itself dirty
 * when either changes, and splits the text into lines when drawn.
 */
#include "editor/panel_text.h"

#include <algorithm>

#include "platform/gui/frame.h"

void drawPanelText(CDrawContext& context, std::string_view text, const CRect& box, CColor color, TextAlign align)
{
    if (text.empty()) return;
    // The rim first, one pixel out on each side, then the text itself.
    for (const CPoint step : {CPoint{-1, 0}, CPoint{1, 0}, CPoint{0, -1}, CPoint{0, 1}})
        context.drawString(text, box.offset(step.x, step.y), kPanelRim, align);
    context.drawString(text, box, color, align);
}

CRect panelTextInk(std::string_view text, const CRect& box, TextAlign align, const GlyphFace& face)
{
    if (text.empty()) return {};
    const int width = textWidth(text, face);
    int x = box.left;
    if (align == TextAlign::centre) x = box.left + (box.width() - width) / 2;
    if (align == TextAlign::right) x = box.right - width;
    // The band from ascent to descent is centred in the box: with top 10, height 20, ascent 9 and
    // descent 3 the baseline is 10 + (20 - 12) / 2 + 9 = 23.
    const int baseline = box.top + (box.height() - (face.ascent + face.descent)) / 2 + face.ascent;
    // One pixel of rim, and one more for glyphs that reach past their advance.
    constexpr int kMargin = 2;
    return {x - kMargin, baseline - face.ascent - kMargin, x + width + kMargin, baseline + face.descent + kMargin};
}

PanelText::PanelText(const CRect& rect, TextAlign textAlign) : CView(rect), align(textAlign)
{
    setMouseEnabled(false);
}

void PanelText::setText(std::string_view newText, CColor newColor)
{
    if (newText == text && newColor == color) return;
    text = newText;
    color = newColor;
    setDirty(true);
}

void PanelText::draw(CDrawContext* context)
{
    const CRect clip = context->getClipRect();
    context->setClipRect(clip.intersection(size));
    if (text.find('\n') == std::string::npos) {
        drawPanelText(*context, text, size, color, align);
    } else {
        std::string_view rest = text;
        const int lineHeight = kPanelLineHeight * (context->getFrame() ? context->getFrame()->getScale() : 1);
        for (int top = size.top; !rest.empty(); top += lineHeight) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            drawPanelText(*context, rest.substr(0, end), {size.left, top, size.right, top + lineHeight}, color,
                          align);
            // The newline goes with its line. On the last line end + 1 would pass the end, which
            // remove_prefix does not allow, hence the min: "Fix\nCC 7" loses four characters, then
            // the other four.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    context->setClipRect(clip);
    setDirty(false);
}
