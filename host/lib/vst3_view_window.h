// A VST 3 plug-in's editor in a top-level X window of the host's own: the
// controller's "editor" view attached to our window as X11EmbedWindowID,
// given a frame that offers our run loop, resized when the view asks. Each
// idle runs the run loop (the view's timers and its X connection), then the
// plug-in for one block of silence, so that the editor's edits reach the
// processor and what it reports back reaches the controller, and last our
// own window's events. Every call comes from the one user-interface thread,
// which here also owns the plug-in's processing.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "host/lib/frame_window.h"
#include "host/lib/plugin_editor.h"
#include "host/lib/vst3_plugin.h"
#include "host/lib/vst3_run_loop.h"

namespace vsthost {

class Vst3ViewWindow final : public PluginEditor {
public:
    // Opens the display (DISPLAY), the window titled title and the view in
    // it; null with error set when the plug-in has no view for X11, there is
    // no display or the view refuses to attach. The plug-in must be prepared
    // and switched on, and outlive the window.
    static std::unique_ptr<Vst3ViewWindow> open(Vst3Plugin& plugin, const std::string& title, std::string& error);
    // removed, setFrame(null) and release, then the window.
    ~Vst3ViewWindow() override;
    Vst3ViewWindow(const Vst3ViewWindow&) = delete;
    Vst3ViewWindow& operator=(const Vst3ViewWindow&) = delete;

    Window window() const override { return frame.window; }
    EditorSize size() const override { return editorSize; }
    void idle() override;
    bool closeRequested() const override { return closing; }
    RunLoop& runLoop() { return loop; }

private:
    Vst3ViewWindow(Vst3Plugin& plugin, Display* display);
    bool attach(const std::string& title, std::string& error);

    Vst3Plugin& plugin;
    Display* display;
    RunLoop loop;
    PlugFrame plugFrame{loop};
    vst3::IPlugView* view = nullptr;
    bool attached = false;
    FrameWindow frame;
    EditorSize editorSize{1, 1};
    bool closing = false;
    bool processFailed = false;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> inputs, outputs;
};

}  // namespace vsthost
