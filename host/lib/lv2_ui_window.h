// An LV2 plug-in's X11 UI in a top-level X window of the host's own: the UI
// binary loaded from its bundle, instantiated with ui:parent (our window),
// urid:map, ui:touch and ui:idleInterface; its port writes go to the
// plug-in, and each idle runs the plug-in for one block, hands the UI what
// the plug-in's outputs hold (events, and controls that changed) and then
// idles the UI. Every call comes from the one user-interface thread, which
// here also owns the plug-in's run.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

#include <lv2/ui/ui.h>

#include "host/lib/lv2_plugin.h"
#include "host/lib/module_library.h"
#include "host/lib/plugin_editor.h"
#include "platform/gui/top_level_window.h"

namespace vsthost {

class Lv2UiWindow final : public PluginEditor {
public:
    // Opens the display (DISPLAY), the window titled title and the UI in it;
    // null with error set when the plug-in has no X11 UI, the UI needs a
    // feature we do not give, there is no display or the UI refuses to open.
    // The plug-in must be prepared and stay alive as long as the window.
    static std::unique_ptr<Lv2UiWindow> open(Lv2Plugin& plugin, const std::string& title, std::string& error);
    // The UI's cleanup, then the window.
    ~Lv2UiWindow() override;
    Lv2UiWindow(const Lv2UiWindow&) = delete;
    Lv2UiWindow& operator=(const Lv2UiWindow&) = delete;

    Window window() const override { return frame ? static_cast<Window>(frame->nativeWindow()) : 0; }
    EditorSize size() const override { return editorSize; }
    void idle() override;
    bool closeRequested() const override { return closing; }

private:
    Lv2UiWindow(Lv2Plugin& plugin, Display* display);
    bool openUi(const std::string& title, std::string& error);
    bool findUi(std::string& error);

    Lv2Plugin& plugin;
    Display* display;
    std::unique_ptr<TopLevelWindow> frame;  // the toolkit's
    EditorSize editorSize{1, 1};
    bool closing = false;
    // The block each idle runs: silence in, the outputs to nowhere.
    std::vector<float> silence;
    std::vector<float> output;
    std::vector<float*> inputs;
    std::vector<float*> outputs;

    std::string uiUri;
    std::string uiBinary;
    std::string uiBundle;
    ModuleLibrary library;
    const LV2UI_Descriptor* descriptor = nullptr;
    LV2UI_Handle handle = nullptr;
    const LV2UI_Idle_Interface* idleInterface = nullptr;
    LV2UI_Touch touch{};
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;
};

}  // namespace vsthost
