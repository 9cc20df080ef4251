// The window class of this module's editor and pop-up windows. Its name holds
// the module's handle, so two copies of the module in one process register
// classes of their own; it is unregistered when the last window goes.
#pragma once

#include <windows.h>

// Whatever a window of the class is: it handles its own messages.
class WindowTarget {
public:
    virtual ~WindowTarget() = default;
    virtual LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;
};

// The module whose class and resources the windows use.
HINSTANCE windowModule();

// Held by every window of the class for as long as it exists.
class WindowClassUse {
public:
    WindowClassUse();  // registers the class if no window holds it yet
    ~WindowClassUse();  // unregisters it with the last holder
    WindowClassUse(const WindowClassUse&) = delete;
    WindowClassUse& operator=(const WindowClassUse&) = delete;

    bool isRegistered() const { return registered; }
    const char* className() const;

    // A window of the class whose messages go to target (which outlives it).
    HWND create(WindowTarget& target, DWORD extendedStyle, DWORD style, const char* title, int left, int top,
                int width, int height, HWND parent) const;

private:
    bool registered;
};
