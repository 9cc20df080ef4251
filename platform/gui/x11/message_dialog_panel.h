// The message dialog apart from its window: the layout of the text and the
// buttons, the picture, and which answer a press or a key gives. It runs in
// any back-end's top-level window, so its behaviour is tested without X.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gui/framebuffer.h"
#include "platform/gui/window_backend.h"
#include "platform/message_answer.h"

struct MessageDialogButton {
    CRect area;
    const char* label;
    MessageAnswer answer;
};

class MessageDialogPanel {
public:
    MessageDialogPanel(const std::string& text, MessageButtons buttons);

    int width() const { return panelWidth; }
    int height() const { return panelHeight; }
    const std::vector<std::string>& lines() const { return textLines; }
    const std::vector<MessageDialogButton>& buttons() const { return buttonList; }

    // The whole panel, with button pressed (an index, or -1) drawn held down.
    void draw(Framebuffer& target, int pressed = -1) const;
    // The button under where, or -1.
    int buttonAt(CPoint where) const;
    // Enter and Space give the default button's answer (the first, or No
    // for a question that defaults to it), Escape the safe one (OK, or No),
    // Y and N their buttons; other keys nothing.
    std::optional<MessageAnswer> answerForKey(int key) const;

private:
    std::vector<std::string> textLines;
    std::vector<MessageDialogButton> buttonList;
    int panelWidth = 0;
    int panelHeight = 0;
    int textBottom = 0;
    std::size_t defaultIndex = 0;  // the marked button
};

// Opens window as a top-level window titled caption, shows panel and waits
// for an answer; nothing when the window does not open. User-interface
// thread; blocks until answered.
std::optional<MessageAnswer> runMessageDialog(WindowBackend& window, const MessageDialogPanel& panel,
                                              const std::string& caption);
