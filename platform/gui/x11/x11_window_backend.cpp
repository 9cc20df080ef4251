#include "platform/gui/x11/x11_window_backend.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <poll.h>

#include "platform/gui/x11/x_error_trap.h"

namespace {

// How many modal dialogs have been answered in this process.
std::atomic<unsigned> modalDialogsEnded {0};

// The editor inside the host's window leaves the keyboard to the host (it
// takes no keys, and a window that selects them keeps them from its
// parents); pop-ups and dialogs answer Escape and Enter.
//
// Pointer motion comes as events, so that a drag or an open menu is
// followed across the host's idle calls without polling the pointer.
constexpr long kChildEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
constexpr long kTopLevelEvents = kChildEvents | KeyPressMask;
constexpr unsigned kGrabbedPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
// Another client (often the host, finishing its own click) may hold the
// pointer for a moment when a menu opens.
constexpr int kGrabAttempts = 20;
// 20 attempts with 10 ms after each failure block the user-interface thread for up to about 200 ms
// for the pointer, and as long again for the keyboard.
constexpr auto kGrabRetryPause = std::chrono::milliseconds(10);

long modifiersOf(unsigned state)
{
    long result = 0;
    if (state & ShiftMask) result |= kShift;
    if (state & ControlMask) result |= kControl;
    // Alt sits on Mod1 in the usual keyboard mapping.
    if (state & Mod1Mask) result |= kAlt;
    return result;
}

// The button bit an X button number stands for; 0 for the wheel and the rest.
long buttonBit(unsigned button)
{
    switch (button) {
    case Button1: return kLButton;
    case Button2: return kMButton;
    case Button3: return kRButton;
    default: return 0;
    }
}

long buttonsOf(unsigned state)
{
    long result = modifiersOf(state);
    if (state & Button1Mask) result |= kLButton;
    if (state & Button2Mask) result |= kMButton;
    if (state & Button3Mask) result |= kRButton;
    return result;
}

// Window titles in UTF-8 for _NET_WM_NAME; our texts are Latin-1.
std::string utf8FromLatin1(const char* text)
{
    std::string result;
    for (const char* c = text; *c; ++c) {
        const auto code = static_cast<unsigned char>(*c);
        if (code < 0x80) {
            result += char(code);
        } else {
            // Codes from 0x80 up take two bytes, the top two bits in the first and the low six in
            // the second: 0xe9 becomes 0xc3 0xa9. The shift binds tighter than the |.
            result += char(0xc0 | code >> 6);
            result += char(0x80 | (code & 0x3f));
        }
    }
    return result;
}

}  // namespace

bool X11WindowBackend::open(void* parent, int width, int height, const char* title)
{
    close();
    modalDialogsSeen = modalDialogsEnded.load(std::memory_order_relaxed);
    x = xlib();
    if (!x || width <= 0 || height <= 0) return false;
    display = x->XOpenDisplay(nullptr);
    if (!display) return false;
    lost = false;
    // Xlib would end the process, the host's, when the connection is lost.
    if (x->XSetIOErrorExitHandler) x->XSetIOErrorExitHandler(display, &X11WindowBackend::connectionLost, this);

    bool made = false;
    {
        XErrorTrap trap(*x, display);
        const auto parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
        screen = DefaultScreen(display);
        if (parentWindow) {
            // The host's window decides the screen; an id that is no window ends here.
            XWindowAttributes attributes {};
            if (!x->XGetWindowAttributes(display, parentWindow, &attributes) || trap.caughtError()) {
                release();
                return false;
            }
            for (int s = 0; s < ScreenCount(display); ++s)
                if (RootWindow(display, s) == attributes.root) screen = s;
        }
        XVisualInfo info {};
        if (x->XMatchVisualInfo(display, screen, 24, TrueColor, &info)) {
            visual = info.visual;
            ownColormap = visual != DefaultVisual(display, screen);
            colormap = ownColormap ? x->XCreateColormap(display, RootWindow(display, screen), visual, AllocNone)
                                   : DefaultColormap(display, screen);
            // A program's own window starts at the screen's corner, where
            // a window manager places it as it likes; a dialog is centred.
            const CRect area = parentWindow || !dialog ? CRect {0, 0, width, height} : topLevelArea(width, height);
            window = createWindow(parentWindow ? parentWindow : RootWindow(display, screen), area, false,
                                  parentWindow ? kChildEvents : kTopLevelEvents);
        }
        if (window) {
            if (!parentWindow) describeTopLevel(title ? title : "", width, height);
            // A dialog of the editor's stays above the host's window.
            if (const Window holder = parentWindow || !dialog ? 0 : topLevelOf(Window(ownerWindow)))
                x->XSetTransientForHint(display, window, holder);
            gc = x->XCreateGC(display, window, 0, nullptr);
            surface = std::make_unique<XSurface>(*x, display, visual, width, height, options.allowSharedMemory);
            x->XMapRaised(display, window);
            x->XSync(display, False);
            made = surface->isValid() && !trap.caughtError();
        }
    }
    if (!made) release();
    return made;
}

CRect X11WindowBackend::topLevelArea(int width, int height)
{
    const CRect screenArea {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    CRect over = screenArea;
    XWindowAttributes attributes {};
    int ownerLeft = 0, ownerTop = 0;
    Window child = 0;
    // An owner that is gone (or on another screen) leaves the screen's centre.
    if (ownerWindow && x->XGetWindowAttributes(display, Window(ownerWindow), &attributes) &&
        attributes.root == RootWindow(display, screen) &&
        x->XTranslateCoordinates(display, Window(ownerWindow), attributes.root, 0, 0, &ownerLeft, &ownerTop, &child))
        over = {ownerLeft, ownerTop, ownerLeft + attributes.width, ownerTop + attributes.height};
    // Kept on the screen where it fits.
    const int left = std::max(0, std::min(over.left + (over.width() - width) / 2, screenArea.right - width));
    const int top = std::max(0, std::min(over.top + (over.height() - height) / 2, screenArea.bottom - height));
    return {left, top, left + width, top + height};
}

Window X11WindowBackend::topLevelOf(Window owner)
{
    Window current = owner;
    for (int depth = 0; current && depth < 64; ++depth) {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (!x->XQueryTree(display, current, &root, &parent, &children, &count)) return 0;
        if (children) x->XFree(children);
        if (parent == root) return current;
        current = parent;
    }
    return 0;
}

Window X11WindowBackend::createWindow(Window parent, const CRect& area, bool overrideRedirect, long eventMask)
{
    XSetWindowAttributes attributes {};
    attributes.background_pixmap = None;  // no flash of a background before the first picture
    // Border and colormap are both given because the parent may have another depth or visual;
    // inheriting them from it would then fail with BadMatch.
    attributes.border_pixel = 0;
    attributes.colormap = colormap;
    attributes.event_mask = eventMask;
    // Override-redirect keeps the window manager from framing or moving a pop-up. save_under is
    // only a hint that the server may keep what lies beneath.
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.save_under = overrideRedirect ? True : False;
    return x->XCreateWindow(display, parent, area.left, area.top, unsigned(area.width()), unsigned(area.height()), 0,
                            24, InputOutput, visual,
                            CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask | CWOverrideRedirect | CWSaveUnder,
                            &attributes);
}

bool X11WindowBackend::openTopLevel(int width, int height, const char* title)
{
    dialog = false;
    const bool opened = open(nullptr, width, height, title);
    dialog = true;
    return opened;
}

void X11WindowBackend::setTitle(const char* title)
{
    if (!display || !window) return;
    nameWindow(title ? title : "");
    x->XSync(display, False);
    closeIfLost();
}

void X11WindowBackend::nameWindow(const char* title)
{
    x->XStoreName(display, window, title);
    const std::string name = utf8FromLatin1(title);
    x->XChangeProperty(display, window, x->XInternAtom(display, "_NET_WM_NAME", False),
                       x->XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
}

void X11WindowBackend::describeTopLevel(const char* title, int width, int height)
{
    nameWindow(title);
    if (dialog) {
        const Atom dialogType = x->XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        x->XChangeProperty(display, window, x->XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                           PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
        // The question blocks the host's user-interface thread: it must not hide behind the host's windows.
        const Atom above = x->XInternAtom(display, "_NET_WM_STATE_ABOVE", False);
        x->XChangeProperty(display, window, x->XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                           PropModeReplace, reinterpret_cast<const unsigned char*>(&above), 1);
    }
    // The window manager's close button reaches closeRequested.
    deleteWindowAtom = x->XInternAtom(display, "WM_DELETE_WINDOW", False);
    x->XSetWMProtocols(display, window, &deleteWindowAtom, 1);
    fixSize(width, height);
    // The program's own class, by which the desktop finds its icon: "vexmora", "Vexmora".
    std::string name = program_invocation_short_name;
    std::string windowClass = name;
    if (!windowClass.empty()) windowClass[0] = char(std::toupper(static_cast<unsigned char>(windowClass[0])));
    XClassHint hint {name.data(), windowClass.data()};
    x->XSetClassHint(display, window, &hint);
}

void X11WindowBackend::fixSize(int width, int height)
{
    if (XSizeHints* hints = x->XAllocSizeHints()) {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
        x->XSetWMNormalHints(display, window, hints);
        x->XFree(hints);
    }
}

void X11WindowBackend::resizeTopLevel(int width, int height)
{
    if (!display || !window || width <= 0 || height <= 0) return;
    fixSize(width, height);
    x->XResizeWindow(display, window, unsigned(width), unsigned(height));
    surface = std::make_unique<XSurface>(*x, display, visual, width, height, options.allowSharedMemory);
    x->XSync(display, False);
    closeIfLost();
}

void X11WindowBackend::close()
{
    if (display) release();
}

int X11WindowBackend::connectionFd() const { return display && !lost ? ConnectionNumber(display) : -1; }

// Xlib calls this from inside the very call that found the connection dead. It only sets the flag,
// because freeing the display here would take it away from under that call; closeIfLost does so
// afterwards.
void X11WindowBackend::connectionLost(Display*, void* backend)
{
    static_cast<X11WindowBackend*>(backend)->lost = true;
    std::fputs("Vexmora: the connection to the X server is lost; the editor closes itself\n", stderr);
}

void X11WindowBackend::closeIfLost()
{
    // Xlib sends nothing more on a lost connection: release only frees.
    if (lost && display) release();
}

void X11WindowBackend::release()
{
    {
        XErrorTrap trap(*x, display);
        for (X11Popup* popup : popups) {
            // The list does not own the pop-ups, so they are only cut loose: window and surface go
            // while the display is open, and a null owner keeps their later calls away from this
            // back-end.
            x->XDestroyWindow(display, popup->window);
            popup->surface.reset();
            popup->owner = nullptr;
        }
        popups.clear();
        surface.reset();
        if (gc) x->XFreeGC(display, gc);
        // The host may have destroyed its window, and ours with it: the trap takes the error.
        if (window) x->XDestroyWindow(display, window);
        if (ownColormap) x->XFreeColormap(display, colormap);
        x->XCloseDisplay(display);
    }
    // A null display is how present, pumpEvents, pointer, openPopup and wait tell that the window
    // is closed.
    display = nullptr;
    gc = nullptr;
    window = 0;
    colormap = 0;
    ownColormap = false;
    visual = nullptr;
    deleteWindowAtom = 0;
}

void X11WindowBackend::present(const Framebuffer& pixels, const CRect& dirty)
{
    if (!display) return;
    {
        XErrorTrap trap(*x, display);
        surface->present(window, gc, pixels, dirty);
    }
    // release destroys the surface and the display, so it has to wait until the call using them
    // has returned.
    closeIfLost();
}

void X11WindowBackend::pumpEvents(BackendEvents& events)
{
    if (!display) return;
    {
        XErrorTrap trap(*x, display);
        pumpQueued(events);
    }
    closeIfLost();
}

void X11WindowBackend::pumpQueued(BackendEvents& events)
{
    const unsigned dialogsEnded = modalDialogsEnded.load(std::memory_order_relaxed);
    if (dialogsEnded != modalDialogsSeen) {
        modalDialogsSeen = dialogsEnded;
        // After the round trip everything the server sent while the dialog was open is queued.
        x->XSync(display, False);
        for (int queued = QLength(display); queued > 0; --queued) {
            XEvent event;
            x->XNextEvent(display, &event);
            dispatch(event, events, false);
        }
    }
    while (x->XPending(display) > 0) {
        XEvent event;
        x->XNextEvent(display, &event);
        // Motion compression: of moves queued back to back in one window
        // only the latest is told.
        if (event.type == MotionNotify && QLength(display) > 0) {
            XEvent next;
            x->XPeekEvent(display, &next);
            if (next.type == MotionNotify && next.xany.window == event.xany.window) continue;
        }
        dispatch(event, events, true);
    }
}

// Relaxed order is enough: the count publishes no other data, and readers only compare it for a
// change.
void X11WindowBackend::modalDialogEnded() { modalDialogsEnded.fetch_add(1, std::memory_order_relaxed); }

void X11WindowBackend::dispatch(const XEvent& event, BackendEvents& events, bool takeInput)
{
    // Pop-up coordinates become main-window coordinates.
    CPoint origin;
    XSurface* target = nullptr;
    if (event.xany.window == window) {
        target = surface.get();
    } else {
        for (X11Popup* popup : popups) {
            if (popup->window != event.xany.window) continue;
            origin = {popup->area.left, popup->area.top};
            target = popup->surface.get();
        }
    }
    if (!target) return;
    if (!takeInput && (event.type == ButtonPress || event.type == KeyPress)) return;
    const auto where = [&](int eventX, int eventY) { return CPoint {origin.x + eventX, origin.y + eventY}; };

    switch (event.type) {
    case Expose: {
        const XExposeEvent& expose = event.xexpose;
        const CRect area {expose.x, expose.y, expose.x + expose.width, expose.y + expose.height};
        target->show(event.xany.window, gc, area);
        events.exposed(area.offset(origin.x, origin.y));
        break;
    }
    case ButtonPress: {
        const XButtonEvent& press = event.xbutton;
        PointerState state {{origin.x + press.x, origin.y + press.y}, modifiersOf(press.state)};
        switch (press.button) {
        case Button1: events.mouseDown({state.where, state.buttons | kLButton}); break;
        case Button2: events.mouseDown({state.where, state.buttons | kMButton}); break;
        case Button3: events.mouseDown({state.where, state.buttons | kRButton}); break;
        case Button4: events.wheel(state, 1.0f); break;
        case Button5: events.wheel(state, -1.0f); break;
        default: break;  // sideways scrolling and extra buttons
        }
        break;
    }
    case ButtonRelease: {
        // The state is the one before the release: the released button goes.
        const XButtonEvent& release = event.xbutton;
        const long bit = buttonBit(release.button);
        if (bit) events.mouseUp({where(release.x, release.y), buttonsOf(release.state) & ~bit});
        break;
    }
    case MotionNotify: {
        const XMotionEvent& motion = event.xmotion;
        events.mouseMoved({where(motion.x, motion.y), buttonsOf(motion.state)});
        break;
    }
    case KeyPress: {
        XKeyEvent key = event.xkey;
        char text[8] = {};
        KeySym symbol = 0;
        const int length = x->XLookupString(&key, text, sizeof text, &symbol, nullptr);
        if (symbol == XK_Escape)
            events.keyDown(kEscapeKey);
        else if (length == 1)
            events.keyDown(static_cast<unsigned char>(text[0]));
        break;
    }
    case ClientMessage:
        if (event.xclient.format == 32 && Atom(event.xclient.data.l[0]) == deleteWindowAtom && deleteWindowAtom)
            events.closeRequested();
        break;
    default: break;
    }
}

PointerState X11WindowBackend::pointer()
{
    // Reporting no buttons lets a loop that waits for the release end even though the window is
    // gone.
    if (!display) return {lastPointer.where, 0};
    bool answered = false;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, windowX = 0, windowY = 0;
    unsigned state = 0;
    {
        XErrorTrap trap(*x, display);
        // False: the pointer is on another screen, where it cannot be tracking us.
        answered = x->XQueryPointer(display, window, &root, &child, &rootX, &rootY, &windowX, &windowY, &state) &&
                   !trap.caughtError() && !lost;
    }
    closeIfLost();
    if (!answered) return {lastPointer.where, 0};
    lastPointer = {{windowX, windowY}, buttonsOf(state)};
    return lastPointer;
}

std::unique_ptr<PopupWindow> X11WindowBackend::openPopup(const CRect& area)
{
    if (!display || area.isEmpty()) return nullptr;
    std::unique_ptr<PopupWindow> popup = makePopup(area);
    closeIfLost();
    // If the connection was lost on the way, release has already cleared the pop-up's owner, so it
    // can be dropped here without calling back.
    return display ? std::move(popup) : nullptr;
}

CRect X11WindowBackend::screenArea(CPoint where)
{
    if (!display || !window) return {};
    CRect area;
    {
        XErrorTrap trap(*x, display);
        int rootX = 0, rootY = 0;
        Window child = 0;
        if (x->XTranslateCoordinates(display, window, RootWindow(display, screen), 0, 0, &rootX, &rootY, &child))
            area = monitorAt({rootX + where.x, rootY + where.y}).offset(-rootX, -rootY);
        if (trap.caughtError()) area = {};
    }
    closeIfLost();
    return display ? area : CRect {};
}

CRect X11WindowBackend::monitorAt(CPoint point)
{
    const CRect wholeScreen {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)};
    int count = 0;
    XRRMonitorInfo* monitors =
        x->hasMonitors() ? x->XRRGetMonitors(display, RootWindow(display, screen), True, &count) : nullptr;
    if (!monitors) return wholeScreen;
    // Between monitors (or off them all): the nearest one.
    CRect best;
    long bestDistance = -1;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        const CRect area {m.x, m.y, m.x + m.width, m.y + m.height};
        if (area.isEmpty()) continue;
        const long dx = std::max({area.left - point.x, point.x - (area.right - 1), 0});
        const long dy = std::max({area.top - point.y, point.y - (area.bottom - 1), 0});
        const long distance = dx * dx + dy * dy;
        if (bestDistance < 0 || distance < bestDistance) {
            best = area;
            bestDistance = distance;
        }
    }
    x->XRRFreeMonitors(monitors);
    return best.isEmpty() ? wholeScreen : best;
}

std::unique_ptr<PopupWindow> X11WindowBackend::makePopup(const CRect& area)
{
    XErrorTrap trap(*x, display);
    const Window root = RootWindow(display, screen);
    int rootX = 0, rootY = 0;
    Window child = 0;
    // The pop-up is a child of the root window, so its area is moved by the main window's corner
    // on the screen: a corner at x = 100 and area.left of 30 give 130.
    if (!x->XTranslateCoordinates(display, window, root, 0, 0, &rootX, &rootY, &child)) return nullptr;
    const Window popupWindow = createWindow(root, area.offset(rootX, rootY), true, kTopLevelEvents);
    if (!popupWindow) return nullptr;
    auto popupSurface = std::make_unique<XSurface>(*x, display, visual, area.width(), area.height(),
                                                   options.allowSharedMemory);
    // Mapped before it returns, so that the first picture is not drawn into an unmapped window.
    x->XMapRaised(display, popupWindow);
    x->XSync(display, False);
    if (!popupSurface->isValid() || trap.caughtError()) {
        x->XDestroyWindow(display, popupWindow);
        // Brings in errors from the destruction while the trap still stands.
        x->XSync(display, False);
        return nullptr;
    }
    auto popup = std::make_unique<X11Popup>(*this, popupWindow, area, std::move(popupSurface));
    // The caller owns the pop-up and the list only points to it, until forgetPopup or release
    // takes it out. The last entry is the newest.
    popups.push_back(popup.get());
    grabInput(popupWindow);
    return popup;
}

void X11WindowBackend::grabInput(Window target)
{
    // owner_events: a press on one of our windows reaches that window, any
    // other press the newest pop-up, which tells the menu it lay outside.
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
        if (x->XGrabPointer(display, target, True, kGrabbedPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                            CurrentTime) == GrabSuccess)
            break;
        std::this_thread::sleep_for(kGrabRetryPause);
    }
    // The keyboard is tried even if the pointer was not won, and the pop-up stays open without
    // whichever grab failed.
    for (int attempt = 0; attempt < kGrabAttempts; ++attempt) {
        if (x->XGrabKeyboard(display, target, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess) break;
        std::this_thread::sleep_for(kGrabRetryPause);
    }
}

void X11WindowBackend::forgetPopup(X11Popup* popup)
{
    {
        XErrorTrap trap(*x, display);
        dropPopup(popup);
    }
    closeIfLost();
}

void X11WindowBackend::dropPopup(X11Popup* popup)
{
    // Taken out first, so that back() below is the newest pop-up still open.
    std::erase(popups, popup);
    x->XDestroyWindow(display, popup->window);
    if (popups.empty()) {
        x->XUngrabPointer(display, CurrentTime);
        x->XUngrabKeyboard(display, CurrentTime);
    } else {
        // The server ends a grab when its window goes, so the remaining pop-up has to take both
        // anew.
        grabInput(popups.back()->window);
    }
    // Other clients see the grabs released before this returns.
    x->XSync(display, False);
}

void X11WindowBackend::wait(int milliseconds)
{
    if (!display) {
        // Still sleeps when there is no connection, so a loop around this call does not spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    {
        XErrorTrap trap(*x, display);
        // Earlier round trips may have moved events from the socket into Xlib's queue, where poll
        // cannot see them; without this check it could sleep although input is waiting.
        if (x->XPending(display) > 0) return;  // also sends what is buffered
    }
    closeIfLost();
    if (!display) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    pollfd connection {ConnectionNumber(display), POLLIN, 0};
    ::poll(&connection, 1, milliseconds);
}

namespace {

int askedDesktopScale()
{
    // The desktop's font resolution as its settings daemon publishes it
    // (Xft.dpi in the resource database); 96 is the normal one.
    constexpr double kDoubleDensity = 144.0;
    const XlibFunctions* x = xlib();
    if (!x) return 1;
    Display* display = x->XOpenDisplay(nullptr);
    if (!display) return 1;
    int scale = 1;
    {
        XErrorTrap trap(*x, display);
        if (const char* dpi = x->XGetDefault(display, "Xft", "dpi")) scale = std::atof(dpi) >= kDoubleDensity ? 2 : 1;
    }
    x->XCloseDisplay(display);
    return scale;
}

}  // namespace

// Asked once a process: every instance a host makes (a scan makes many)
// would otherwise open a connection of its own, and a server may take tens
// of milliseconds to accept one after another.
int backendDesktopScale()
{
    static const int scale = askedDesktopScale();
    return scale;
}

X11Popup::~X11Popup()
{
    // The surface goes before forgetPopup destroys the window it was shown in. After release it is
    // already empty and owner is null, so nothing is left to do.
    surface.reset();
    if (owner) owner->forgetPopup(this);
}

void X11Popup::present(const Framebuffer& pixels, const CRect& dirty)
{
    if (!owner) return;
    // Kept as a reference because closeIfLost may run release, which sets owner to null.
    X11WindowBackend& backend = *owner;
    {
        XErrorTrap trap(*backend.x, backend.display);
        surface->present(window, backend.gc, pixels, dirty);
    }
    backend.closeIfLost();
}
