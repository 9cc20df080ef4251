#include "platform/gui/message_dialog.h"

#include "platform/gui/x11/message_dialog_panel.h"
#include "platform/gui/x11/x11_window_backend.h"

// User-interface thread (the thread that asks); blocks until answered.
std::optional<MessageAnswer> showMessageDialog(const std::string& text, const std::string& caption,
                                               MessageButtons buttons)
{
    X11WindowBackend window;
    window.placeOver(MessageOwner::window());
    const std::optional<MessageAnswer> answer = runMessageDialog(window, MessageDialogPanel(text, buttons), caption);
    // The editor behind stayed deaf while the question was open, as a modal dialog's owner does.
    if (answer) X11WindowBackend::modalDialogEnded();
    return answer;
}
