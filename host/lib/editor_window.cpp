#include "host/lib/editor_window.h"

#include <X11/Xutil.h>

#include <optional>

namespace vsthost {

namespace {

// The window manager keeps the window at the editor's size.
void fixSize(Display* display, Window window, EditorSize size)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = size.width;
    hints->min_height = hints->max_height = size.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

}  // namespace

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

    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    attributes.event_mask = StructureNotifyMask;
    frameWindow = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(editorSize.width),
                                static_cast<unsigned>(editorSize.height), 0, CopyFromParent, InputOutput,
                                CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, frameWindow, title.c_str());
    deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, frameWindow, &deleteMessage, 1);
    if (before) fixSize(display, frameWindow, editorSize);
    XMapWindow(display, frameWindow);
    // The plug-in's child window must find its parent on the screen.
    XEvent event;
    do XWindowEvent(display, frameWindow, StructureNotifyMask, &event);
    while (event.type != MapNotify);

    const VstIntPtr opened = instance.dispatch(effEditOpen, 0, reinterpret_cast<VstIntPtr>(display),
                                               reinterpret_cast<void*>(frameWindow));
    if (!opened) {
        error = "the editor did not open (effEditOpen answered 0)";
        return false;
    }
    editorOpen = true;

    const std::optional<EditorSize> after = reportedEditorSize(instance);
    if (!after && !before) {
        error = "the editor reports no usable size";
        return false;
    }
    if (after && (after->width != editorSize.width || after->height != editorSize.height)) {
        editorSize = *after;
        fixSize(display, frameWindow, editorSize);
        XResizeWindow(display, frameWindow, static_cast<unsigned>(editorSize.width),
                      static_cast<unsigned>(editorSize.height));
    }
    XSync(display, False);
    return true;
}

EditorWindow::~EditorWindow()
{
    if (editorOpen) instance.dispatch(effEditClose);
    if (frameWindow) XDestroyWindow(display, frameWindow);
    XCloseDisplay(display);
}

void EditorWindow::idle()
{
    instance.dispatch(effEditIdle);
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteMessage) closing = true;
    }
}

}  // namespace vsthost
