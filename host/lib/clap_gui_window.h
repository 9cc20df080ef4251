// A CLAP plug-in's embedded X11 editor in a top-level window of the host's
// own (the toolkit's, on a connection of its own): the gui extension's create, get_size and set_parent (our window),
// then show; each idle runs the host's side of the plug-in's run loop (its
// timers, its file descriptors, its main-thread callback) and hands the
// plug-in one block of silence when it is active, or a flush when it is
// not, so the editor's changes reach the host. Every call comes from the one
// user-interface thread, which here also owns the plug-in's processing.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include "host/lib/clap_plugin.h"
#include "host/lib/plugin_editor.h"
#include "platform/gui/top_level_window.h"

namespace vsthost {

class ClapGuiWindow final : public PluginEditor {
public:
    // Opens the display (DISPLAY), the window titled title and the editor in
    // it; null with error set when the plug-in has no embedded X11 editor,
    // there is no display or the editor refuses to open.
    static std::unique_ptr<ClapGuiWindow> open(ClapPlugin& plugin, const std::string& title, std::string& error);
    // The editor destroyed, then the window.
    ~ClapGuiWindow() override;

    ClapGuiWindow(const ClapGuiWindow&) = delete;
    ClapGuiWindow& operator=(const ClapGuiWindow&) = delete;

    Window window() const override { return frame ? static_cast<Window>(frame->nativeWindow()) : 0; }
    EditorSize size() const override { return editorSize; }
    void idle() override;
    bool closeRequested() const override { return closing; }

private:
    ClapGuiWindow(ClapPlugin& plugin, Display* display) : plugin(plugin), display(display) {}
    bool openGui(const std::string& title, std::string& error);

    ClapPlugin& plugin;
    Display* display;
    const clap::PluginGui* gui = nullptr;
    bool created = false;
    std::unique_ptr<TopLevelWindow> frame;  // the toolkit's
    EditorSize editorSize{1, 1};
    bool closing = false;
    std::vector<std::vector<float>> channels;
    std::vector<float*> inputs;
    std::vector<float*> outputs;
};

}  // namespace vsthost
