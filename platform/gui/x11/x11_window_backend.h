// The back-end on X11: a child window of the host's window (or a top-level
// window for our dialogs) on a connection of its own, so nothing we do can
// disturb the host's connection and no Xlib locking is needed: every call
// comes from the user-interface thread. Pop-ups are override-redirect windows
// that grab the pointer and the keyboard while they are open. When the X
// server goes away the back-end closes itself, says so once on standard
// error and stays closed; the host's process lives on.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/window_backend.h"
#include "platform/gui/x11/x_surface.h"
#include "platform/gui/x11/xlib_functions.h"

class X11Popup;

class X11WindowBackend final : public WindowBackend {
public:
    struct Options {
        bool allowSharedMemory = true;  // MIT-SHM when the server can use it
    };

    X11WindowBackend() : X11WindowBackend(Options {}) {}
    explicit X11WindowBackend(Options options) : options(options) {}
    ~X11WindowBackend() override { close(); }

    // User-interface thread, like every member.
    bool open(void* parent, int width, int height, const char* title) override;
    bool openTopLevel(int width, int height, const char* title) override;
    void setTitle(const char* title) override;
    void resizeTopLevel(int width, int height) override;
    void close() override;
    void present(const Framebuffer& pixels, const CRect& dirty) override;
    void pumpEvents(BackendEvents& events) override;
    PointerState pointer() override;
    std::unique_ptr<PopupWindow> openPopup(const CRect& area) override;
    CRect screenArea(CPoint where) override;
    void wait(int milliseconds) override;
    std::uintptr_t nativeWindow() const override { return window; }
    int connectionFd() const override;

    // A top-level window opened after this lies centred over owner (an X
    // window of any connection) and is transient for the top-level window
    // that holds it; 0: centred on the screen.
    void placeOver(std::uintptr_t owner) { ownerWindow = owner; }

    // Any thread, after a modal dialog of ours was answered: presses and keys
    // that reached the other windows while it was open are dropped at their
    // next pump instead of acting late.
    static void modalDialogEnded();

    // What the window is made of, for tests and diagnostics.
    Window windowId() const { return window; }
    bool isOpen() const { return display != nullptr; }
    bool usesSharedMemory() const { return surface && surface->usesSharedMemory(); }

private:
    friend class X11Popup;

    Window createWindow(Window parent, const CRect& area, bool overrideRedirect, long eventMask);
    void describeTopLevel(const char* title, int width, int height);
    void nameWindow(const char* title);
    void fixSize(int width, int height);
    // Where a top-level window of this size opens, in root coordinates.
    CRect topLevelArea(int width, int height);
    // The monitor holding point (root coordinates), or the one nearest to
    // it; the whole screen without RandR's monitors.
    CRect monitorAt(CPoint point);
    // The window below the root that holds owner, or 0.
    Window topLevelOf(Window owner);
    void grabInput(Window target);
    void forgetPopup(X11Popup* popup);
    void pumpQueued(BackendEvents& events);
    std::unique_ptr<PopupWindow> makePopup(const CRect& area);
    void dropPopup(X11Popup* popup);
    void dispatch(const XEvent& event, BackendEvents& events, bool takeInput);
    void release();
    // After calls on the connection: closes what is left of a lost one.
    void closeIfLost();
    static void connectionLost(Display* display, void* backend);

    Options options;
    const XlibFunctions* x = nullptr;
    Display* display = nullptr;
    int screen = 0;
    Visual* visual = nullptr;
    Colormap colormap = 0;
    bool ownColormap = false;
    Window window = 0;
    GC gc = nullptr;
    Atom deleteWindowAtom = 0;
    std::unique_ptr<XSurface> surface;
    std::vector<X11Popup*> popups;  // open order; the last one holds the grabs
    PointerState lastPointer;
    unsigned modalDialogsSeen = 0;
    bool lost = false;  // the X server went away
    std::uintptr_t ownerWindow = 0;
    bool dialog = true;  // a top-level window opened by open (not openTopLevel) is a dialog
};

class X11Popup final : public PopupWindow {
public:
    X11Popup(X11WindowBackend& owner, Window window, const CRect& area, std::unique_ptr<XSurface> surface)
        : owner(&owner), window(window), area(area), surface(std::move(surface))
    {
    }
    ~X11Popup() override;  // closes the window and hands the grabs back

    // User-interface thread.
    void present(const Framebuffer& pixels, const CRect& dirty) override;

    Window windowId() const { return window; }

private:
    friend class X11WindowBackend;

    X11WindowBackend* owner;  // null once the owner has closed
    Window window;
    CRect area;  // main-window coordinates
    std::unique_ptr<XSurface> surface;
};
