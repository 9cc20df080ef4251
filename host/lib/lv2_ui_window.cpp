/*
 * Opens an LV2 plug-in's X11 UI inside a window of the host's and keeps it running. Opening goes
 * in a fixed order: pick the UI from the plug-in's data, load its binary, make the frame window,
 * instantiate the UI in it, then take over the size of the child window it made. After that, port
 * writes and touches reach the plug-in through callbacks that carry the window object as their
 * handle, and the port listener carries values back to the UI. Nothing moves by itself: idle() has
 * to be called repeatedly, as it runs the plug-in.
 */
#include "host/lib/lv2_ui_window.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include <lv2/urid/urid.h>

namespace vsthost {

namespace {

// What a UI may ask for and this host gives; the others it cannot have.
const char* const kUiFeaturesGiven[] = {LV2_URID__map,       LV2_URID__unmap,      LV2_UI__parent,
                                        LV2_UI__touch,       LV2_UI__idleInterface, LV2_UI__noUserResize,
                                        LV2_UI__fixedSize};

// A null node, or a URI that lilv cannot turn into a file path, gives an empty string. The parsed
// path is lilv's allocation, so it is copied before it is freed.
std::string filePath(const LilvNode* uri)
{
    char* path = uri ? lilv_file_uri_parse(lilv_node_as_uri(uri), nullptr) : nullptr;
    std::string text = path ? path : "";
    lilv_free(path);
    return text;
}

// The UI's window, on the UI's own connection, may not be there yet when
// ours asks: an error then must not end the process (Xlib's default).
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The size of the UI's window; none if it has none, or none yet.
std::optional<EditorSize> childSize(Display* display, Window child)
{
    // Errors of earlier requests still reach the handler they belong to; only those of the query
    // below are ignored.
    XSync(display, False);
    const auto previous = XSetErrorHandler(ignoreError);
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    const Status found = child ? XGetGeometry(display, child, &root, &x, &y, &width, &height, &border, &depth) : 0;
    // Any error of the query has to arrive before the old handler returns. The handler is one for
    // the whole process, not one per display.
    XSync(display, False);
    XSetErrorHandler(previous);
    // A failed query and a side outside 1 to kLargestEditorSide count alike as no window.
    if (!found || width == 0 || height == 0 || width > kLargestEditorSide || height > kLargestEditorSide)
        return std::nullopt;
    return EditorSize{static_cast<int>(width), static_cast<int>(height)};
}

}  // namespace

Lv2UiWindow::Lv2UiWindow(Lv2Plugin& plugin, Display* display) : plugin(plugin), display(display) {}

std::unique_ptr<Lv2UiWindow> Lv2UiWindow::open(Lv2Plugin& plugin, const std::string& title, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    // From here the object owns the display, so a failure in either step below closes it through
    // the destructor, which copes with a UI or frame that was never made.
    std::unique_ptr<Lv2UiWindow> window(new Lv2UiWindow(plugin, display));
    // findUi comes first: it fills in the URI, binary and bundle paths that openUi works from.
    if (!window->findUi(error) || !window->openUi(title, error)) return nullptr;
    return window;
}

// Takes the first X11 UI listed and copies its URI and paths into strings, since the nodes go when
// uis is freed. An unmet required feature is reported through error alone, so error must come in
// empty: text left from before would count as a failure. With several unmet features the last one
// found is named.
bool Lv2UiWindow::findUi(std::string& error)
{
    LilvWorld* world = plugin.world();
    LilvNode* x11 = lilv_new_uri(world, LV2_UI__X11UI);
    LilvNode* required = lilv_new_uri(world, LV2_CORE__requiredFeature);
    LilvUIs* uis = lilv_plugin_get_uis(plugin.plugin());
    const LilvUI* chosen = nullptr;
    LILV_FOREACH (uis, i, uis)
        if (lilv_ui_is_a(lilv_uis_get(uis, i), x11)) {
            chosen = lilv_uis_get(uis, i);
            break;
        }
    if (chosen) {
        uiUri = lilv_node_as_uri(lilv_ui_get_uri(chosen));
        uiBinary = filePath(lilv_ui_get_binary_uri(chosen));
        uiBundle = filePath(lilv_ui_get_bundle_uri(chosen));
        LilvNodes* needs = lilv_world_find_nodes(world, lilv_ui_get_uri(chosen), required, nullptr);
        LILV_FOREACH (nodes, i, needs) {
            const std::string feature = lilv_node_as_string(lilv_nodes_get(needs, i));
            if (std::none_of(std::begin(kUiFeaturesGiven), std::end(kUiFeaturesGiven),
                             [&](const char* given) { return feature == given; }))
                error = "the plug-in's UI needs the feature " + feature + ", which vexmora-host does not give";
        }
        lilv_nodes_free(needs);
    } else {
        error = "the LV2 plug-in has no X11 UI";
    }
    lilv_uis_free(uis);
    lilv_node_free(required);
    lilv_node_free(x11);
    return chosen && error.empty();
}

bool Lv2UiWindow::openUi(const std::string& title, std::string& error)
{
    library = ModuleLibrary::open(uiBinary, error);
    if (!library.isLoaded()) return false;
    const auto entry = reinterpret_cast<LV2UI_DescriptorFunction>(library.symbol("lv2ui_descriptor"));
    if (!entry) {
        error = uiBinary + " has no lv2ui_descriptor";
        return false;
    }
    // A binary may hold several UIs, numbered from 0 and ended by null. Running off the end leaves
    // descriptor null, which the check below relies on.
    for (std::uint32_t index = 0; (descriptor = entry(index)); ++index)
        if (uiUri == descriptor->URI) break;
    if (!descriptor) {
        error = uiBinary + " holds no UI " + uiUri;
        return false;
    }

    // The size is still the 1 by 1 placeholder here; the UI needs a parent window before it can
    // tell its own size.
    frame = TopLevelWindow::open(editorSize.width, editorSize.height, title.c_str());
    if (!frame) {
        error = "cannot open a window on the X display";
        return false;
    }
    touch.handle = this;
    touch.touch = [](LV2UI_Feature_Handle self, std::uint32_t port, bool grabbed) {
        static_cast<Lv2UiWindow*>(self)->plugin.touchPort(port, grabbed);
    };
    featureList = {{LV2_URID__map, plugin.urids().mapFeature()},
                   {LV2_URID__unmap, plugin.urids().unmapFeature()},
                   {LV2_UI__parent, reinterpret_cast<void*>(frame->nativeWindow())},
                   {LV2_UI__touch, &touch},
                   {LV2_UI__idleInterface, nullptr}};
    // The pointers go into featureList, so it must be complete by now: growing it later could move
    // its elements. LV2 wants the array to end in null.
    for (const LV2_Feature& feature : featureList) features.push_back(&feature);
    features.push_back(nullptr);

    const auto write = [](LV2UI_Controller self, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                          const void* buffer) {
        static_cast<Lv2UiWindow*>(self)->plugin.writePort(port, size, protocol, buffer);
    };
    LV2UI_Widget widget = nullptr;
    const std::string pluginUri = plugin.uri();
    handle = descriptor->instantiate(descriptor, pluginUri.c_str(), uiBundle.c_str(), write, this, &widget,
                                     features.data());
    if (!handle) {
        error = "the UI did not open (its instantiate answered null)";
        return false;
    }
    // The idle interface is optional, as is extension_data itself; idleInterface stays null
    // without it and idle() checks for that.
    if (descriptor->extension_data)
        idleInterface = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));

    // The UI's own window, a child of ours, gives the size.
    const std::optional<EditorSize> size =
        childSize(display, static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget)));
    if (!size) {
        error = "the UI gave no window of a usable size";
        return false;
    }
    editorSize = *size;
    frame->resize(editorSize.width, editorSize.height);

    const auto frames = static_cast<std::size_t>(plugin.maxFrames());
    // Sized for the largest block, and before any pointer into it is taken. All inputs can share
    // the one silent buffer.
    silence.assign(frames, 0.0f);
    inputs.assign(static_cast<std::size_t>(std::max(plugin.inputCount(), 1)), silence.data());
    // At least one entry, so a plug-in without outputs still gets a real array.
    outputs.assign(static_cast<std::size_t>(std::max(plugin.outputCount(), 1)), nullptr);
    output.assign(frames * outputs.size(), 0.0f);
    // The channels lie end to end in output: with 512 frames and two outputs, channel 1 starts at
    // sample 512.
    for (std::size_t c = 0; c < outputs.size(); ++c) outputs[c] = output.data() + c * frames;

    // The UI hears every control's value with the first run.
    plugin.announceControls();
    // Set only now because the listener passes handle to the UI, which exists only once
    // instantiate has returned.
    plugin.setPortListener([this](std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* data) {
        if (descriptor->port_event) descriptor->port_event(handle, port, size, protocol, data);
    });
    return true;
}

Lv2UiWindow::~Lv2UiWindow()
{
    // The order matters: first no more events for the UI, then its cleanup while the parent window
    // still stands, then the frame. The library is a member, so the UI's code stays loaded until
    // this body is done.
    plugin.setPortListener(nullptr);
    if (handle && descriptor->cleanup) descriptor->cleanup(handle);
    frame.reset();
    XCloseDisplay(display);
}

void Lv2UiWindow::idle()
{
    // One block of silence: the plug-in takes what the UI wrote and answers.
    plugin.processReplacing(inputs.data(), outputs.data(), plugin.maxFrames());

    // A non-zero answer means the UI has closed. Nothing here resets closing, so one such answer
    // or one close request is enough.
    if (idleInterface && idleInterface->idle(handle) != 0) closing = true;
    if (frame->closeRequested()) closing = true;
}

}  // namespace vsthost
