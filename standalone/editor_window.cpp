#include "standalone/editor_window.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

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
    const StandaloneEffect::EditorSize size = effect.editorSize();
    if (size.width <= 0 || size.height <= 0) {
        error = "the editor has no size";
        return nullptr;
    }
    std::unique_ptr<EditorWindow> frame(new EditorWindow(effect));
    frame->window = TopLevelWindow::open(size.width, size.height, kTitle);
    if (!frame->window) {
        error = "no X display could be opened";
        return nullptr;
    }
    // The screen's pace, asked of a connection of its own.
    if (Display* display = XOpenDisplay(nullptr)) {
        frame->period = std::chrono::microseconds(1000000 / refreshRate(display, DefaultRootWindow(display)));
        XCloseDisplay(display);
    }
    if (!effect.openEditor(reinterpret_cast<void*>(frame->window->nativeWindow()))) {
        error = "the editor did not open";
        return nullptr;
    }
    frame->editorOpen = true;
    return frame;
}

EditorWindow::~EditorWindow()
{
    if (editorOpen) effect.closeEditor();
}

void EditorWindow::takeEvents()
{
    if (window->closeRequested()) closing = true;
}

void EditorWindow::idle()
{
    takeEvents();
    if (!closing) effect.idleEditor();
}
