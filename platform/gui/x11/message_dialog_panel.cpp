#include "platform/gui/x11/message_dialog_panel.h"

#include <algorithm>

#include "platform/gui/popup_palette.h"
#include "platform/gui/text.h"

namespace {

constexpr int kMargin = 20;
constexpr int kMaxLineWidth = 420;
constexpr int kMinWidth = 240;
constexpr int kBandHeight = 46;  // the button band at the bottom
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kWaitMilliseconds = 20;

using namespace popup_palette;

constexpr int kEnterKey = 13;
constexpr int kLineFeedKey = 10;

// Breaks text at its line ends, then between words where a line would grow
// past kMaxLineWidth; a word wider than that stays whole on a line of its own.
std::vector<std::string> wrap(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // With <= an empty text, or one that ends in a line end, still gives a last empty line. For
    // "a\n", of size 2, the second round starts at 2, pushes an empty line and sets start to 3,
    // which ends the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        std::erase(paragraph, '\r');
        std::string line;
        std::size_t word = 0;
        while (word < paragraph.size()) {
            std::size_t wordEnd = paragraph.find(' ', word);
            if (wordEnd == std::string::npos) wordEnd = paragraph.size();
            const std::string piece = paragraph.substr(word, wordEnd - word);
            // Two spaces in a row give an empty piece, so spacing inside a line is kept, while
            // spaces at its start vanish: an empty line takes the next piece without a space
            // before it.
            const std::string longer = line.empty() ? piece : line + ' ' + piece;
            if (!line.empty() && textWidth(longer) > kMaxLineWidth) {
                lines.push_back(line);
                line = piece;
            } else {
                line = longer;
            }
            word = wordEnd + 1;
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void drawButton(Framebuffer& target, const MessageDialogButton& button, bool isDefault, bool pressed)
{
    const CRect all = target.bounds();
    // The whole area is filled in the border colour first; the face, 1 or 2 pixels smaller on each
    // side, then leaves just the frame showing.
    target.fill(button.area, isDefault ? kAccent : kButtonBorder, all);
    const int border = isDefault ? 2 : 1;
    const CRect face {button.area.left + border, button.area.top + border, button.area.right - border,
                      button.area.bottom - border};
    target.fill(face, pressed ? kPressedFace : kButtonFace, all);
    drawTextInBox(target, all, button.area, button.label, kText);
}

// Records the first left press on a button, the first key, and whether
// anything needs presenting again.
class DialogInput final : public BackendEvents {
public:
    explicit DialogInput(const MessageDialogPanel& panel) : panel(panel) {}

    void mouseDown(const PointerState& press) override
    {
        if (pressed < 0 && (press.buttons & kLButton)) pressed = panel.buttonAt(press.where);
    }
    void mouseMoved(const PointerState&) override {}  // the press is followed by reading the pointer
    void mouseUp(const PointerState&) override {}
    void wheel(const PointerState&, float) override {}
    void keyDown(int key) override
    {
        if (!answer) answer = panel.answerForKey(key);
    }
    void exposed(const CRect&) override {}  // the back-end repainted it from what was presented
    // The window manager's close is the dialog's Escape.
    void closeRequested() override { keyDown(kEscapeKey); }

    const MessageDialogPanel& panel;
    int pressed = -1;
    std::optional<MessageAnswer> answer;
};

// Holds the button down while the pointer stays on it; releasing on it answers.
std::optional<MessageAnswer> trackPress(WindowBackend& window, const MessageDialogPanel& panel,
                                        Framebuffer& pixels, int index)
{
    const MessageDialogButton& button = panel.buttons()[std::size_t(index)];
    bool shownPressed = false;
    for (bool first = true;; first = false) {
        // The release is read from the pointer's state, not from an event, so it is noticed
        // whatever the pump below throws away.
        const PointerState now = window.pointer();
        const bool inside = button.area.contains(now.where);
        if (!(now.buttons & kLButton)) return inside ? std::optional(button.answer) : std::nullopt;
        // Pumping keeps the window repainted while the button is held; keys and further presses go
        // into this throwaway input and are dropped.
        DialogInput ignored(panel);
        window.pumpEvents(ignored);
        // The panel is sent on the first round, then only when the pointer enters or leaves the
        // button.
        if (first || inside != shownPressed) {
            shownPressed = inside;
            panel.draw(pixels, inside ? index : -1);
            window.present(pixels, pixels.bounds());
        }
        window.wait(kWaitMilliseconds);
    }
}

}  // namespace

MessageDialogPanel::MessageDialogPanel(const std::string& text, MessageButtons buttons) : textLines(wrap(text))
{
    const GlyphFace& face = normalFont();
    int widest = 0;
    for (const std::string& line : textLines) widest = std::max(widest, textWidth(line));
    const int buttonCount = buttons == MessageButtons::ok ? 1 : 2;
    // Two buttons need 2 * 84 + 10 = 178 pixels, 218 with the margins. That is under kMinWidth, so
    // the text or the minimum of 240 decides the width.
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    panelWidth = std::max({kMinWidth, widest + 2 * kMargin, buttonsWidth + 2 * kMargin});
    textBottom = kMargin + int(textLines.size()) * face.lineHeight + kMargin;
    panelHeight = textBottom + kBandHeight;

    // The buttons sit (46 - 26) / 2 = 10 pixels below the band's top. In a panel 240 wide, two of
    // them start at (240 - 178) / 2 = 31 and at 31 + 94 = 125.
    const int top = textBottom + (kBandHeight - kButtonHeight) / 2;
    int left = (panelWidth - buttonsWidth) / 2;
    auto add = [&](const char* label, MessageAnswer answer) {
        buttonList.push_back({{left, top, left + kButtonWidth, top + kButtonHeight}, label, answer});
        left += kButtonWidth + kButtonGap;
    };
    if (buttons == MessageButtons::ok) {
        add("OK", MessageAnswer::ok);
    } else {
        // The order matters: answerForKey answers Escape with the last button, and a defaultIndex
        // of 1 has to mean No.
        add("Yes", MessageAnswer::yes);
        add("No", MessageAnswer::no);
        if (buttons == MessageButtons::yesNoDefaultNo) defaultIndex = 1;
    }
}

void MessageDialogPanel::draw(Framebuffer& target, int pressed) const
{
    const CRect all = target.bounds();
    target.fill({0, 0, panelWidth, textBottom}, kGround, all);
    target.fill({0, textBottom, panelWidth, panelHeight}, kBand, all);
    target.fill({0, textBottom, panelWidth, textBottom + 1}, kSeparator, all);  // a hairline over the band
    const GlyphFace& face = normalFont();
    // Text is placed by its baseline, so the first line lies one ascent below the margin.
    int baseline = kMargin + face.ascent;
    for (const std::string& line : textLines) {
        drawTextAt(target, all, kMargin, baseline, line, kText);
        baseline += face.lineHeight;
    }
    for (std::size_t i = 0; i < buttonList.size(); ++i)
        drawButton(target, buttonList[i], i == defaultIndex, int(i) == pressed);
}

int MessageDialogPanel::buttonAt(CPoint where) const
{
    for (std::size_t i = 0; i < buttonList.size(); ++i)
        if (buttonList[i].area.contains(where)) return int(i);
    return -1;
}

std::optional<MessageAnswer> MessageDialogPanel::answerForKey(int key) const
{
    const bool question = buttonList.size() == 2;
    switch (key) {
    case kEnterKey:
    case kLineFeedKey:
    case ' ': return buttonList[defaultIndex].answer;
    case kEscapeKey: return buttonList.back().answer;
    case 'y':
    case 'Y': return question ? std::optional(MessageAnswer::yes) : std::nullopt;
    case 'n':
    case 'N': return question ? std::optional(MessageAnswer::no) : std::nullopt;
    default: return std::nullopt;
    }
}

std::optional<MessageAnswer> runMessageDialog(WindowBackend& window, const MessageDialogPanel& panel,
                                              const std::string& caption)
{
    if (!window.open(nullptr, panel.width(), panel.height(), caption.c_str())) return std::nullopt;
    Framebuffer pixels(panel.width(), panel.height());
    panel.draw(pixels);
    window.present(pixels, pixels.bounds());
    std::optional<MessageAnswer> answer;
    while (!answer) {
        // A new input each round, so that a press already followed does not count again.
        DialogInput input(panel);
        window.pumpEvents(input);
        // A key's answer wins over a press from the same pump.
        if (input.answer) {
            answer = input.answer;
        } else if (input.pressed >= 0) {
            answer = trackPress(window, panel, pixels, input.pressed);
            // Shows the button released again, whether or not the press gave an answer.
            panel.draw(pixels);
            window.present(pixels, pixels.bounds());
        } else {
            window.wait(kWaitMilliseconds);
        }
    }
    window.close();
    return answer;
}
