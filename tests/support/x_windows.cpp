/*
 * Top-level windows are found by asking the server for the root window's children and keeping
 * those whose title satisfies a predicate and that are viewable. The waiting searches repeat that
 * whole look until something matches or their time is up, so a window mapped or retitled meanwhile
 * is picked up. A close request goes the other way, as a client message sent to the window. No
 * state is kept between calls.
 */
#include "tests/support/x_windows.h"

#include <chrono>
#include <thread>

std::vector<Window> rootChildren(Display* display)
{
    Window rootWindow = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &rootWindow, &parent, &children, &count)) return {};
    std::vector<Window> windows(children, children + count);
    // The list belongs to Xlib and is already copied. With no children it is null and count is 0,
    // which makes an empty vector.
    if (children) XFree(children);
    return windows;
}

namespace {

template <class Matches>
std::vector<Window> windowsWhoseTitle(Display* display, Matches matches)
{
    std::vector<Window> found;
    for (const Window window : rootChildren(display)) {
        char* name = nullptr;
        if (!XFetchName(display, window, &name) || !name) continue;
        XWindowAttributes attributes{};
        if (matches(std::string(name)) && XGetWindowAttributes(display, window, &attributes) &&
            attributes.map_state == IsViewable)
            found.push_back(window);
        XFree(name);
    }
    return found;
}

template <class Matches>
Window firstWindowWhoseTitle(Display* display, Matches matches, int timeoutMilliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        const std::vector<Window> found = windowsWhoseTitle(display, matches);
        if (!found.empty()) return found.front();
        // Tested after the look, so a timeout of 0 still looks once.
        if (std::chrono::steady_clock::now() >= deadline) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace

std::vector<Window> windowsTitled(Display* display, const std::string& title)
{
    return windowsWhoseTitle(display, [&](const std::string& name) { return name == title; });
}

Window findWindowTitled(Display* display, const std::string& title, int timeoutMilliseconds)
{
    return firstWindowWhoseTitle(display, [&](const std::string& name) { return name == title; }, timeoutMilliseconds);
}

Window findWindowTitleStarting(Display* display, const std::string& start, int timeoutMilliseconds)
{
    return firstWindowWhoseTitle(
        display, [&](const std::string& name) { return name.starts_with(start); }, timeoutMilliseconds);
}

void requestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the message goes to the client that created the window. Xlib may
    // hold it in its output buffer until a flush.
    XSendEvent(display, window, False, NoEventMask, &event);
}
