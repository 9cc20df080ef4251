// The main thread's loop: it sleeps until a signal, the server's shutdown,
// an event for the editor's window or the next idle of the editor, which
// comes once per refresh of the screen while the window is open.
//
// Threads: main thread only.
#pragma once

#include <functional>

#include "standalone/editor_window.h"
#include "standalone/wake_pipe.h"

enum class Ending { signal, serverGone, windowClosed };

// window may be null (no editor). onIdle runs after each idle of the editor,
// and once a second without one.
Ending runMainLoop(const WakePipe& wake, EditorWindow* window, const std::function<void()>& onIdle);
