// The main thread's loop: it sleeps until a signal, the server's shutdown,
// an event for the editor's window, a session manager's message or the next
// idle of the editor, which comes once per refresh of the screen while the
// window is open.
//
// Threads: main thread only.
#pragma once

#include "standalone/editor_window.h"
#include "standalone/wake_pipe.h"

// terminated: SIGTERM; signal: another ending signal.
enum class Ending { signal, terminated, serverGone, windowClosed };

// What the loop serves besides the wake pipe.
class LoopParts {
public:
    virtual ~LoopParts() = default;
    // The editor's window, or null; it may come and go between two calls.
    virtual EditorWindow* window() = 0;
    // A descriptor with messages to take (the session manager's), or -1.
    virtual int messageFd() = 0;
    virtual void takeMessages() = 0;
    // After each idle of the editor, and once a second without one.
    virtual void idle() = 0;
    // The user closed the window: true ends the loop.
    virtual bool windowClosed() = 0;
};

Ending runMainLoop(const WakePipe& wake, LoopParts& parts);
