/*
 * Registers one window class for the module, counted by its holders, and routes each window's
 * messages to the object that made it. The create method passes the target's address as the
 * creation parameter; the window procedure stores it in the window's user data at WM_NCCREATE and
 * calls handleMessage through it until WM_NCDESTROY. The name buffer and the count are shared by
 * the holders, so a use has to outlast the windows it made.
 */
#include "platform/gui/win32/window_class.h"

#include <cstdio>

#include "platform/system/module_handle.h"

namespace {

// All on the user-interface thread, like every window call.
int holders = 0;
char registeredName[64] = {};

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    // Null for messages sent ahead of WM_NCCREATE, such as WM_GETMINMAXINFO; those get the default
    // handling.
    auto* target = reinterpret_cast<WindowTarget*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // The target was read before the slot is cleared, so it still receives WM_NCDESTROY as its
    // last message.
    if (message == WM_NCDESTROY) SetWindowLongPtrA(window, GWLP_USERDATA, 0);
    if (!target) return DefWindowProcA(window, message, wParam, lParam);
    return target->handleMessage(window, message, wParam, lParam);
}

}  // namespace

// The load hook hands the module's handle over before any editor exists.
HINSTANCE windowModule() { return static_cast<HINSTANCE>(moduleHandle()); }

WindowClassUse::WindowClassUse()
{
    if (holders == 0) {
        std::snprintf(registeredName, sizeof registeredName, "VexmoraEditor%p", static_cast<void*>(windowModule()));
        WNDCLASSEXA description{};
        description.cbSize = sizeof description;
        description.lpfnWndProc = windowProcedure;
        description.hInstance = windowModule();
        description.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // the arrow
        description.lpszClassName = registeredName;
        // A failed registration leaves the count at 0, so the next use tries again.
        if (!RegisterClassExA(&description)) {
            registered = false;
            return;
        }
    }
    ++holders;
    registered = true;
}

WindowClassUse::~WindowClassUse()
{
    if (!registered) return;
    if (--holders == 0) UnregisterClassA(registeredName, windowModule());
}

const char* WindowClassUse::className() const { return registeredName; }

HWND WindowClassUse::create(WindowTarget& target, DWORD extendedStyle, DWORD style, const char* title, int left,
                            int top, int width, int height, HWND parent) const
{
    if (!registered) return nullptr;
    return CreateWindowExA(extendedStyle, registeredName, title ? title : "", style, left, top, width, height, parent,
                           nullptr, windowModule(), &target);
}
