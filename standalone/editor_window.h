// The editor in a top-level window of the program's own (the toolkit's),
// titled "Vexmora" and as wide as the editor, with the status line below the
// editor, drawn on a display connection of its own. The editor makes its own child window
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

#include "platform/gui/top_level_window.h"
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

    // The window's descriptor, readable when events wait.
    int fd() const { return window->eventDescriptor(); }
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
    Display* display;  // the status line's and the screen's refresh rate's
    std::unique_ptr<TopLevelWindow> window;
    bool editorOpen = false;
    bool closing = false;
    std::chrono::microseconds period{16667};
    std::unique_ptr<StatusBar> statusBar;
    std::string title;
};
