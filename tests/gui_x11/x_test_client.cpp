/*
 * Drives an X server over a connection separate from the back-end's, so both meet only in the
 * server. Input methods send a request and then sync, so the server has processed it before they
 * return; pumpUntil then lets the back-end hand the resulting events to RecordedEvents. The error
 * handler is shared by the whole process and recognises its own client through testConnection,
 * which holds the latest client's connection.
 */
#include "x_test_client.h"

#include <chrono>
#include <thread>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

Display* testConnection = nullptr;
int (*defaultHandler)(Display*, XErrorEvent*) = nullptr;

// The tests ask about windows that are gone on purpose. An error of any
// other connection (the back-end's) still meets Xlib's default handler,
// which ends the program: the back-end must catch its own.
int ignoreOwnErrors(Display* display, XErrorEvent* error)
{
    if (display == testConnection || !defaultHandler) return 0;
    return defaultHandler(display, error);
}

}  // namespace

XTestClient::XTestClient() : connection(XOpenDisplay(nullptr))
{
    testConnection = connection;
    auto* previous = XSetErrorHandler(&ignoreOwnErrors);
    // A second client gets ignoreOwnErrors back as the previous handler; storing that would make
    // it call itself without end.
    if (previous != &ignoreOwnErrors) defaultHandler = previous;
}

XTestClient::~XTestClient()
{
    if (connection) XCloseDisplay(connection);
    testConnection = nullptr;
}

Window XTestClient::root() const { return DefaultRootWindow(connection); }

Window XTestClient::createWindow(const CRect& area, unsigned long background)
{
    const Window window = XCreateSimpleWindow(connection, root(), area.left, area.top, unsigned(area.width()),
                                              unsigned(area.height()), 0, 0, background);
    XMapRaised(connection, window);
    // No window manager runs: the window is mapped where asked once the server has the request.
    XSync(connection, False);
    return window;
}

void XTestClient::destroyWindow(Window window)
{
    XDestroyWindow(connection, window);
    XSync(connection, False);
}

std::vector<std::uint32_t> XTestClient::pixels(Window window, const CRect& area)
{
    std::vector<std::uint32_t> result;
    XImage* image = XGetImage(connection, window, area.left, area.top, unsigned(area.width()), unsigned(area.height()),
                              AllPlanes, ZPixmap);
    // A failed request, such as one for a destroyed window, gives null here because its error is
    // swallowed, so callers see an empty vector.
    if (!image) return result;
    // XGetPixel counts from the image's corner, not the window's. The mask drops what lies above
    // 24 bits: 0xff102030 becomes 0x102030.
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) result.push_back(std::uint32_t(XGetPixel(image, x, y)) & 0xffffff);
    XDestroyImage(image);
    return result;
}

CPoint XTestClient::rootPosition(Window window)
{
    int x = 0, y = 0;
    Window child = 0;
    // If the window is gone, x and y keep their zeros and the answer is (0, 0).
    XTranslateCoordinates(connection, window, root(), 0, 0, &x, &y, &child);
    return {x, y};
}

Window XTestClient::parentOf(Window window)
{
    Window rootWindow = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(connection, window, &rootWindow, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

void XTestClient::moveTo(CPoint rootPoint)
{
    XTestFakeMotionEvent(connection, DefaultScreen(connection), rootPoint.x, rootPoint.y, CurrentTime);
    sync();
}

void XTestClient::button(unsigned button, bool down)
{
    XTestFakeButtonEvent(connection, button, down ? True : False, CurrentTime);
    sync();
}

void XTestClient::click(CPoint rootPoint, unsigned button)
{
    // The move must come first: a faked button event carries no position and lands wherever the
    // pointer is.
    moveTo(rootPoint);
    this->button(button, true);
    this->button(button, false);
}

void XTestClient::key(unsigned long keySymbol, bool down)
{
    // A keycode names a physical key, so XK_a and XK_A press the same one; Shift needs its own key
    // call.
    XTestFakeKeyEvent(connection, XKeysymToKeycode(connection, keySymbol), down ? True : False, CurrentTime);
    sync();
}

void XTestClient::tap(unsigned long keySymbol)
{
    key(keySymbol, true);
    key(keySymbol, false);
}

void XTestClient::sync() { XSync(connection, False); }

bool pumpUntil(WindowBackend& backend, RecordedEvents& events, const std::function<bool()>& done)
{
    // done is asked after each pump and before the clock, so events from the last round still
    // count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        backend.pumpEvents(events);
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        backend.wait(20);
    }
}
