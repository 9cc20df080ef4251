// The editor in a top-level window of the program's own (the toolkit's),
// titled "Vexmora" and as large as the editor. The editor makes its own child
// window inside it; this window only carries the frame, tells the main loop
// when the user closes it, and says how often the screen is redrawn, so that
// the editor is idled at the screen's pace.
//
// Threads: main thread only.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/gui/top_level_window.h"
#include "standalone/standalone_effect.h"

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

private:
    explicit EditorWindow(StandaloneEffect& effect) : effect(effect) {}

    StandaloneEffect& effect;
    std::unique_ptr<TopLevelWindow> window;
    bool editorOpen = false;
    bool closing = false;
    std::chrono::microseconds period{16667};
};
