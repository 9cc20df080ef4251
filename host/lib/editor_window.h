// A module's editor in a top-level window of the host's own (the toolkit's,
// on a connection of its own): the window is
// sized from effEditGetRect, handed to effEditOpen as the parent, and the
// editor is idled and closed through the dispatcher. The plug-in makes its
// own child window on its own connection; this one only carries the frame.
// Every call comes from the one user-interface thread.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "host/lib/editor_size.h"
#include "host/lib/plugin_editor.h"
#include "host/lib/plugin_instance.h"
#include "platform/gui/top_level_window.h"

namespace vsthost {

class EditorWindow final : public PluginEditor {
public:
    // Opens the display (DISPLAY), the window titled title and the editor in
    // it; null with error set when the module has no editor, there is no
    // display or the editor refuses to open.
    static std::unique_ptr<EditorWindow> open(PluginInstance& instance, const std::string& title, std::string& error);
    // Closes the editor (effEditClose), then the window.
    ~EditorWindow() override;
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    Window window() const override { return frame ? static_cast<Window>(frame->nativeWindow()) : 0; }
    EditorSize size() const override { return editorSize; }
    // effEditIdle, then our own window's events.
    void idle() override;
    bool closeRequested() const override { return closing; }

private:
    EditorWindow(PluginInstance& instance, Display* display);
    bool openEditor(const std::string& title, std::string& error);

    PluginInstance& instance;
    Display* display;
    std::unique_ptr<TopLevelWindow> frame;  // the toolkit's
    EditorSize editorSize;
    bool editorOpen = false;
    bool closing = false;
};

}  // namespace vsthost
