#include "standalone/editor_window.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>


#include "platform/gui/window_backend.h"

namespace {

constexpr const char* kTitle = "Vexmora";
constexpr short kFallbackRate = 60;

// The refresh rate of the screen the window is on, where RandR tells it.
short refreshRate(Display* display, Window root)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return kFallbackRate;
    XRRScreenConfiguration* configuration = XRRGetScreenInfo(display, root);
    if (!configuration) return kFallbackRate;
    const short rate = XRRConfigCurrentRate(configuration);
    XRRFreeScreenConfigInfo(configuration);
    return rate > 0 ? rate : kFallbackRate;
}

}  // namespace

std::unique_ptr<EditorWindow> EditorWindow::open(StandaloneEffect& effect, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "no X display could be opened";
        return nullptr;
    }
    std::unique_ptr<EditorWindow> frame(new EditorWindow(effect, display));
    const StandaloneEffect::EditorSize size = effect.editorSize();
    if (size.width <= 0 || size.height <= 0) {
        error = "the editor has no size";
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int scale = desktopScale();
    const int height = size.height + StatusBar::heightFor(scale);
    frame->window = XCreateSimpleWindow(display, root, 0, 0, unsigned(size.width), unsigned(height), 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    frame->title = kTitle;
    setWindowTitle(display, frame->window, frame->title);
    // The class the desktop entry's icon is found by.
    char resourceName[] = "vexmora";
    char resourceClass[] = "Vexmora";
    XClassHint classHint{resourceName, resourceClass};
    XSetClassHint(display, frame->window, &classHint);
    // The editor's size is fixed.
    XSizeHints* hints = XAllocSizeHints();
    if (hints) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = size.width;
        hints->min_height = hints->max_height = height;
        XSetWMNormalHints(display, frame->window, hints);
        XFree(hints);
    }
    frame->deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, frame->window, &frame->deleteMessage, 1);
    XSelectInput(display, frame->window, StructureNotifyMask | ExposureMask);
    frame->statusBar = std::make_unique<StatusBar>(display, frame->window, size.height, size.width, scale);
    frame->period = std::chrono::microseconds(1000000 / refreshRate(display, root));
    XMapWindow(display, frame->window);
    XSync(display, False);
    if (!effect.openEditor(reinterpret_cast<void*>(frame->window))) {
        error = "the editor did not open";
        return nullptr;
    }
    frame->editorOpen = true;
    XFlush(display);
    return frame;
}

EditorWindow::~EditorWindow()
{
    statusBar.reset();
    if (editorOpen) effect.closeEditor();
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
}

void EditorWindow::takeEvents()
{
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == deleteMessage)
            closing = true;
        if (event.type == Expose && event.xexpose.window == window && event.xexpose.count == 0) statusBar->repaint();
    }
}

void EditorWindow::idle()
{
    takeEvents();
    if (!closing) effect.idleEditor();
}

void EditorWindow::showStatus(const StatusSnapshot& status)
{
    statusBar->show(statusLineText(status));
    const std::string wanted = windowTitle(status);
    if (wanted == title) return;
    title = wanted;
    setWindowTitle(display, window, title);
}
