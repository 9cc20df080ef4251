// A message box's buttons and its answer: the words the system layer (which
// shows message boxes) and the view toolkit (which draws them on X11) share.
#pragma once

enum class MessageButtons { ok, yesNo };
enum class MessageAnswer { ok, yes, no };
