/*
 * Makes and looks after the X11 window that serves as an editor's parent: it is created hidden,
 * then shown with a wait until the server has mapped it, and polled for events, among which the
 * close request is picked out.
 */
#include "host/lib/frame_window.h"

#include <X11/Xutil.h>

namespace vsthost {

FrameWindow makeFrameWindow(Display* display, EditorSize size, const std::string& title)
{
    FrameWindow frame;
    const int screen = DefaultScreen(display);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // showFrameWindow() waits for MapNotify, which arrives only because this mask selects it.
    attributes.event_mask = StructureNotifyMask;
    frame.window = XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(size.width),
                                 static_cast<unsigned>(size.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, frame.window, title.c_str());
    frame.deleteMessage = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this protocol set, the window manager sends a message on close instead of cutting the
    // connection.
    XSetWMProtocols(display, frame.window, &frame.deleteMessage, 1);
    return frame;
}

void showFrameWindow(Display* display, Window window)
{
    XMapWindow(display, window);
    XEvent event;
    do XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
}

void fixWindowSize(Display* display, Window window, EditorSize size)
{
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = size.width;
    hints->min_height = hints->max_height = size.height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
}

bool takeWindowEvents(Display* display, const FrameWindow& frame)
{
    bool closing = false;
    // The queue is emptied even after a close request; events of other kinds are dropped.
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == frame.deleteMessage)
            closing = true;
    }
    return closing;
}

}  // namespace vsthost
