// The editor in a top-level X window of the program's own, titled "Vexmora"
// and as wide as the editor, on the main thread's display connection, with
// the status line below the editor. The editor makes its own child window
// inside it; this window only carries the frame and the status line, tells
// the main loop when the user closes it, and says how often the screen is
// redrawn, so that the editor is idled at the screen's pace.
//
// Threads: main thread only.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <memory>
#include <string>

#include "standalone/standalone_effect.h"
#include "standalone/status_bar.h"
#include "standalone/status_line.h"

class EditorWindow {
public:
    // Null with the reason in error when there is no display or the editor
    // does not open.
    static std::unique_ptr<EditorWindow> open(StandaloneEffect& effect, std::string& error);
    ~EditorWindow();  // closes the editor, then the window
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    // The display connection's descriptor, readable when events wait.
    int fd() const { return ConnectionNumber(display); }
    // The time between two idles: one refresh of the screen.
    std::chrono::microseconds idlePeriod() const { return period; }
    // Takes this window's events (the user closing it).
    void takeEvents();
    // Takes them, then idles the editor, which draws what changed.
    void idle();
    bool closeRequested() const { return closing; }
    // The status line and the title show this state (the title only what
    // changes seldom, so that window managers are not kept busy).
    void showStatus(const StatusSnapshot& status);

private:
    EditorWindow(StandaloneEffect& effect, Display* display) : effect(effect), display(display) {}

    StandaloneEffect& effect;
    Display* display;
    Window window = 0;
    Atom deleteMessage = 0;
    bool editorOpen = false;
    bool closing = false;
    std::chrono::microseconds period{16667};
    std::unique_ptr<StatusBar> statusBar;
    std::string title;
};
