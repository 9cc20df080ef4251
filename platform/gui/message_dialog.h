// A modal dialog window of our own for the plug-in's message boxes, drawn
// with the view toolkit: the text, the caption as its title, and OK or Yes
// and No. Nothing when no window can be opened (no display): the caller then
// falls back. Blocks the calling thread until answered; never call it from
// the audio thread.
#pragma once

#include <optional>
#include <string>

#include "platform/message_answer.h"

std::optional<MessageAnswer> showMessageDialog(const std::string& text, const std::string& caption,
                                               MessageButtons buttons);
