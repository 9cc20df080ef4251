#include "platform/gui/controls.h"

#include "platform/gui/bitmap.h"

namespace {
constexpr std::size_t kMaxTextLength = 255;
}

CTextEdit::CTextEdit(const CRect& rect, CControlListener* owner, long controlTag, const char* initialText,
                     CBitmap* bitmap, long editStyle)
    : CControl(rect, owner, controlTag, bitmap), style(editStyle)
{
    setText(initialText);
}

void CTextEdit::setText(const char* newText)
{
    text = newText ? newText : "";
    if (text.size() > kMaxTextLength) text.resize(kMaxTextLength);
    setDirty(true);
}

void CTextEdit::draw(CDrawContext* context)
{
    if (!transparent) {
        context->fillRect(size, backColor);
        if (background) background->draw(context, size);
    }
    // Centred on the box but clipped only by the context, like a label that
    // may be wider than its box.
    context->drawString(text, size, fontColor, TextAlign::centre);
    setDirty(false);
}

bool CTextEdit::onWheel(CDrawContext*, const CPoint&, float) { return false; }
