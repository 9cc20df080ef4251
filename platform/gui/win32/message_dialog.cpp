// On Windows the plug-in's message boxes are the system's own (owner-less and
// modal; their loop keeps dispatching the editor window's paint messages), so
// a dialog of the toolkit's is not needed.
#include "platform/gui/message_dialog.h"
#include "platform/system/system_services.h"

std::optional<MessageAnswer> showMessageDialog(const std::string& text, const std::string& caption,
                                               MessageButtons buttons)
{
    return systemServices().showMessage(text, caption, buttons);
}
