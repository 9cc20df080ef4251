// The Win32 back-end: the editor is a child window of the host's window, and
// open menus are top-level pop-up windows of our own. Messages reach the
// window procedure from whichever loop runs (the host's, a message box's);
// presses, moves, releases, wheel steps and keys wait in a queue until the
// toolkit pumps, paints come straight from each window's pixel copy.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/win32/pixel_surface.h"
#include "platform/gui/win32/window_class.h"
#include "platform/gui/window_backend.h"

class Win32Backend final : public WindowBackend, private WindowTarget {
public:
    Win32Backend() = default;
    ~Win32Backend() override;

    // User-interface thread, like everything here.
    bool open(void* parent, int width, int height, const char* title) override;
    void close() override;
    void present(const Framebuffer& pixels, const CRect& dirty) override;
    void pumpEvents(BackendEvents& events) override;
    PointerState pointer() override;
    std::uintptr_t nativeWindow() const override { return reinterpret_cast<std::uintptr_t>(window); }
    std::unique_ptr<PopupWindow> openPopup(const CRect& area) override;
    CRect screenArea(CPoint where) override;
    void wait(int milliseconds) override;

    // The pop-up windows hand their input over here.
    LRESULT handleInput(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void popupOpened(HWND popup);
    void popupClosed(HWND popup);
    const WindowClassUse& windowClass() const { return *classUse; }
    HWND handle() const { return window; }

private:
    struct QueuedEvent {
        enum class Kind { press, move, release, wheel, key } kind;
        PointerState pointer;
        float distance = 0.0f;
        int key = 0;
    };

    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    CPoint fromScreen(POINT screen) const;

    std::optional<WindowClassUse> classUse;
    HWND window = nullptr;
    std::unique_ptr<PixelSurface> surface;
    std::vector<HWND> popups;  // open pop-ups, the newest last: it holds the capture
    std::deque<QueuedEvent> queue;
};
