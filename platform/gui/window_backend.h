// The one seam between the toolkit and a windowing system. A back-end owns
// one window (a child of the host's window, or a top-level window for
// dialogs) and the pop-up windows of open menus. Everything is reported in
// the main window's coordinates, pop-ups included, so a menu that reaches
// past the editor is handled like one inside it. All calls come from the
// user-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gui/framebuffer.h"
#include "platform/gui/geometry.h"

inline constexpr int kEscapeKey = 27;

struct PointerState {
    CPoint where;      // window coordinates
    long buttons = 0;  // kLButton, kMButton, kRButton with kShift, kControl, kAlt
};

// What a back-end delivers while it pumps its events.
class BackendEvents {
public:
    virtual ~BackendEvents() = default;
    virtual void mouseDown(const PointerState& press) = 0;
    // The pointer moved (only the latest of several moves may be told), and
    // a button was let go: state holds what is still held then.
    virtual void mouseMoved(const PointerState& state) = 0;
    virtual void mouseUp(const PointerState& state) = 0;
    virtual void wheel(const PointerState& pointer, float distance) = 0;  // +1 per step away from the user
    virtual void keyDown(int key) = 0;                                   // kEscapeKey, or a character
    virtual void exposed(const CRect& area) = 0;                         // already repainted by the back-end
    // The window manager asked a top-level window to close (its close button).
    virtual void closeRequested() = 0;
};

class PopupWindow {
public:
    virtual ~PopupWindow() = default;  // closes it
    // pixels cover the pop-up's area; dirty is in their own coordinates (0, 0 at the pop-up's corner).
    virtual void present(const Framebuffer& pixels, const CRect& dirty) = 0;
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    // A child window of parent (the host's window handle; null: a top-level
    // dialog titled title, kept above its owner). False when no window can
    // be made (no display, no windowing library): the editor then stays closed.
    virtual bool open(void* parent, int width, int height, const char* title) = 0;
    // A top-level window of its own, titled title, of a fixed size; its
    // close button reaches closeRequested. By default a dialog's window.
    virtual bool openTopLevel(int width, int height, const char* title) { return open(nullptr, width, height, title); }
    // A top-level window's new title, and its new size (kept fixed).
    virtual void setTitle(const char*) {}
    virtual void resizeTopLevel(int, int) {}
    virtual void close() = 0;
    // Shows the dirty rectangle of the window's framebuffer.
    virtual void present(const Framebuffer& pixels, const CRect& dirty) = 0;
    // Delivers what happened since the last call, without waiting.
    virtual void pumpEvents(BackendEvents& events) = 0;
    // The pointer and the buttons and modifiers held now.
    virtual PointerState pointer() = 0;
    // A borderless window above everything at area (window coordinates),
    // which takes the pointer while it is open; null when it cannot be made.
    virtual std::unique_ptr<PopupWindow> openPopup(const CRect& area) = 0;
    // The part of the monitor holding where (window coordinates) that a
    // pop-up may cover, in window coordinates: the monitor's work area where
    // the window system keeps one. Empty when it cannot be told; pop-ups then
    // open where they are asked to.
    virtual CRect screenArea(CPoint /*where*/) { return {}; }
    // Waits until an event arrives or milliseconds pass (a message box's loop).
    virtual void wait(int milliseconds) = 0;
    // The window's native id (an X window, an HWND) for MessageOwner; 0
    // while it is closed or where there is none.
    virtual std::uintptr_t nativeWindow() const { return 0; }
    // The file descriptor the window's events arrive on while it is open
    // (the X connection), for a host's or a program's run loop to watch; -1
    // where there is none (Windows, the headless back-end) or while it is closed.
    virtual int connectionFd() const { return -1; }
};

// The back-end linked into this binary (X11, Win32, or the headless one of tests).
std::unique_ptr<WindowBackend> createWindowBackend();

// Device pixels per layout pixel that the desktop asks windows for: 2 on a
// high-density screen, else 1. VEXMORA_SCALE=1 or =2 decides; without it the
// back-end asks the desktop (backendDesktopScale). User-interface thread.
int desktopScale();
// The linked back-end's answer: X11 an Xft.dpi of 144 or more, Windows a
// screen of 144 dots per inch or more, the headless one what a test sets.
int backendDesktopScale();
