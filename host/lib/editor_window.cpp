/*
 * Runs a plug-in's editor inside a top-level X window. open checks that there is an editor,
 * connects to the display and has openEditor make the frame and open the editor in it; whatever
 * fails, the destructor undoes the steps that were reached. The owner then calls idle over and
 * over and watches for a close request.
 */
#include "host/lib/editor_window.h"

#include <optional>

namespace vsthost {

EditorWindow::EditorWindow(PluginInstance& instance, Display* display) : instance(instance), display(display) {}

std::unique_ptr<EditorWindow> EditorWindow::open(PluginInstance& instance, const std::string& title,
                                                 std::string& error)
{
    if (!editorAvailable(instance, error)) return nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    std::unique_ptr<EditorWindow> window(new EditorWindow(instance, display));
    if (!window->openEditor(title, error)) return nullptr;
    return window;
}

bool EditorWindow::openEditor(const std::string& title, std::string& error)
{
    // Some plug-ins know their size only once open: then the window starts
    // small and follows the size reported after effEditOpen.
    const std::optional<EditorSize> before = reportedEditorSize(instance);
    editorSize = before.value_or(EditorSize{1, 1});

    frame = TopLevelWindow::open(editorSize.width, editorSize.height, title.c_str());
    if (!frame) {
        error = "cannot open a window on the X display";
        return false;
    }
    const VstIntPtr opened = instance.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                               reinterpret_cast<void*>(frame->nativeWindow()));
    if (!opened) {
        error = "the editor did not open (effEditOpen answered 0)";
        return false;
    }
    // The destructor sends effEditClose only when this is set, so an editor that refused to open
    // is not closed.
    editorOpen = true;

    const std::optional<EditorSize> after = reportedEditorSize(instance);
    if (!after && !before) {
        error = "the editor reports no usable size";
        return false;
    }
    // With no size before and 600 x 400 after, the 1 x 1 frame grows to 600 x 400 here.
    if (after && (after->width != editorSize.width || after->height != editorSize.height)) {
        editorSize = *after;
        frame->resize(editorSize.width, editorSize.height);
    }
    XSync(display, False);
    return true;
}

EditorWindow::~EditorWindow()
{
    // The editor goes first, while the parent window and the display it was given still exist.
    if (editorOpen) instance.dispatch(effEditClose);
    frame.reset();
    XCloseDisplay(display);
}

void EditorWindow::idle()
{
    instance.dispatch(effEditIdle);
    if (frame->closeRequested()) closing = true;
}

}  // namespace vsthost
