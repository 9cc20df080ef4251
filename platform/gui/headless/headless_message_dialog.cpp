#include "platform/gui/message_dialog.h"

// Without a display there is no dialog: callers fall back to their own answer.
std::optional<MessageAnswer> showMessageDialog(const std::string&, const std::string&, MessageButtons)
{
    return std::nullopt;
}
