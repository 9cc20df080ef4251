/*
 * Puts the editor and a status line into one X window. Opening builds up display, window, status
 * bar and editor in that order, and the destructor takes them down from whatever point was
 * reached. Afterwards idle handles the window's events and lets the editor draw until a close is
 * requested.
 */
#include "standalone/editor_window.h"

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
    // A rate of 0 would make open divide by zero when it works out the period.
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
    // From here the frame owns the display: each early return below destroys it, which closes the
    // connection, and closeEditor is left out while editorOpen is false.
    std::unique_ptr<EditorWindow> frame(new EditorWindow(effect, display));
    const StandaloneEffect::EditorSize size = effect.editorSize();
    if (size.width <= 0 || size.height <= 0) {
        error = "the editor has no size";
        return nullptr;
    }
    const int scale = desktopScale();
    const int height = size.height + StatusBar::heightFor(scale);
    frame->title = kTitle;
    frame->window = TopLevelWindow::open(size.width, height, frame->title.c_str());
    if (!frame->window) {
        error = "no window could be made on the X display";
        return nullptr;
    }
    const auto window = static_cast<Window>(frame->window->nativeWindow());
    frame->statusBar = std::make_unique<StatusBar>(display, window, size.height, size.width, scale);
    // Integer division: 60 Hz gives 16666 microseconds.
    frame->period = std::chrono::microseconds(1000000 / refreshRate(display, DefaultRootWindow(display)));
    if (!effect.openEditor(reinterpret_cast<void*>(frame->window->nativeWindow()))) {
        error = "the editor did not open";
        return nullptr;
    }
    frame->editorOpen = true;
    return frame;
}

EditorWindow::~EditorWindow()
{
    // The status bar was built on the window and the display, so it goes first; the display closes
    // last because the others use its connection.
    statusBar.reset();
    if (editorOpen) effect.closeEditor();
    window.reset();
    XCloseDisplay(display);
}

void EditorWindow::takeEvents()
{
    // One look at the window's events serves both questions.
    if (window->closeRequested()) closing = true;
    if (window->takeExposed()) statusBar->repaint();
}

void EditorWindow::idle()
{
    takeEvents();
    // Events come first, so a close request found in this pass already keeps the editor from being
    // idled; closing is never cleared again.
    if (!closing) effect.idleEditor();
}

void EditorWindow::showStatus(const StatusSnapshot& status)
{
    statusBar->show(statusLineText(status));
    const std::string wanted = windowTitle(status);
    // title holds the text last given to the window, at first kTitle, so an unchanged title sends
    // nothing.
    if (wanted == title) return;
    title = wanted;
    window->setTitle(title.c_str());
}
