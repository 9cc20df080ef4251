#include "platform/gui/win32/win32_backend.h"

#include <windowsx.h>

#include <algorithm>

namespace {

constexpr DWORD kChildStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
constexpr DWORD kTopLevelStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kPopupStyle = WS_POPUP;
constexpr DWORD kPopupExtendedStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

// Set while this thread passes a key on to a host's window: a host that
// sends it back (to this editor or another) gets it no further, instead of
// bouncing it between the windows until the stack runs out. Not a member:
// the host may close the editor before the call returns.
thread_local bool passingKeyOn = false;

bool isDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

long heldModifiers()
{
    long modifiers = 0;
    if (isDown(VK_SHIFT)) modifiers |= kShift;
    if (isDown(VK_CONTROL)) modifiers |= kControl;
    if (isDown(VK_MENU)) modifiers |= kAlt;
    return modifiers;
}

// The buttons of a mouse message's key flags.
long buttonsOf(WPARAM keys)
{
    long buttons = 0;
    if (keys & MK_LBUTTON) buttons |= kLButton;
    if (keys & MK_MBUTTON) buttons |= kMButton;
    if (keys & MK_RBUTTON) buttons |= kRButton;
    if (keys & MK_SHIFT) buttons |= kShift;
    if (keys & MK_CONTROL) buttons |= kControl;
    if (GetKeyState(VK_MENU) < 0) buttons |= kAlt;
    return buttons;
}

// The button a press message is about.
long pressedButton(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: return kLButton;
    case WM_MBUTTONDOWN: return kMButton;
    case WM_RBUTTONDOWN: return kRButton;
    default: return 0;
    }
}

// A pop-up window: its own pixels and paint, the input goes to the back-end.
class Win32Popup final : public PopupWindow, private WindowTarget {
public:
    Win32Popup(Win32Backend& owner, const CRect& area) : owner(owner), surface(area.width(), area.height())
    {
        POINT corner{area.left, area.top};
        ClientToScreen(owner.handle(), &corner);
        // Owned by the host's top-level window, so it stays above it.
        window = owner.windowClass().create(*this, kPopupExtendedStyle, kPopupStyle, nullptr, corner.x, corner.y,
                                            area.width(), area.height(), GetAncestor(owner.handle(), GA_ROOT));
        if (!window) return;
        ShowWindow(window, SW_SHOWNOACTIVATE);
        owner.popupOpened(window);
    }

    ~Win32Popup() override
    {
        if (!window) return;
        owner.popupClosed(window);
        DestroyWindow(window);
    }

    bool isOpen() const { return window != nullptr; }

    // User-interface thread.
    void present(const Framebuffer& pixels, const CRect& dirty) override
    {
        if (window) surface.present(window, pixels, dirty);
    }

private:
    LRESULT handleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        LRESULT result = 0;
        if (surface.answersPaint(target, message, wParam, result)) return result;
        if (message == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
        return owner.handleInput(target, message, wParam, lParam);
    }

    Win32Backend& owner;
    PixelSurface surface;
    HWND window = nullptr;
};

}  // namespace

Win32Backend::~Win32Backend() { close(); }

bool Win32Backend::open(void* parent, int width, int height, const char* title)
{
    close();
    classUse.emplace();
    if (!classUse->isRegistered()) {
        classUse.reset();
        return false;
    }
    HWND host = static_cast<HWND>(parent);
    if (host) {
        window = classUse->create(*this, 0, kChildStyle, nullptr, 0, 0, width, height, host);
    } else {
        RECT outer{0, 0, width, height};
        AdjustWindowRectEx(&outer, kTopLevelStyle, FALSE, 0);
        window = classUse->create(*this, 0, kTopLevelStyle, title, CW_USEDEFAULT, CW_USEDEFAULT,
                                  outer.right - outer.left, outer.bottom - outer.top, nullptr);
        if (window) ShowWindow(window, SW_SHOWNORMAL);
    }
    if (!window) {
        classUse.reset();
        return false;
    }
    surface = std::make_unique<PixelSurface>(width, height);
    return true;
}

void Win32Backend::close()
{
    if (window) {
        if (GetCapture() == window) ReleaseCapture();
        DestroyWindow(window);
        window = nullptr;
    }
    surface.reset();
    queue.clear();
    classUse.reset();
}

void Win32Backend::present(const Framebuffer& pixels, const CRect& dirty)
{
    if (window && surface) surface->present(window, pixels, dirty);
}

void Win32Backend::pumpEvents(BackendEvents& events)
{
    if (!window) return;
    // Only our own windows' messages: the host's are the host's loop's
    // business. Dispatching only queues events, so the pop-up list holds
    // still meanwhile.
    const auto drain = [](HWND target) {
        MSG message;
        while (PeekMessageA(&message, target, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    };
    for (HWND popup : popups) drain(popup);
    drain(window);
    // One at a time: what a view does with an event may pump again (a
    // message box's loop).
    while (!queue.empty()) {
        const QueuedEvent event = queue.front();
        queue.pop_front();
        switch (event.kind) {
        case QueuedEvent::Kind::press: events.mouseDown(event.pointer); break;
        case QueuedEvent::Kind::move: events.mouseMoved(event.pointer); break;
        case QueuedEvent::Kind::release: events.mouseUp(event.pointer); break;
        case QueuedEvent::Kind::wheel: events.wheel(event.pointer, event.distance); break;
        case QueuedEvent::Kind::key: events.keyDown(event.key); break;
        }
    }
}

PointerState Win32Backend::pointer()
{
    PointerState state;
    POINT screen{};
    if (!window || !GetCursorPos(&screen)) return state;
    state.where = fromScreen(screen);
    // The keys of the physical buttons; swapped buttons swap them back.
    const bool swapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (isDown(swapped ? VK_RBUTTON : VK_LBUTTON)) state.buttons |= kLButton;
    if (isDown(VK_MBUTTON)) state.buttons |= kMButton;
    if (isDown(swapped ? VK_LBUTTON : VK_RBUTTON)) state.buttons |= kRButton;
    state.buttons |= heldModifiers();
    return state;
}

std::unique_ptr<PopupWindow> Win32Backend::openPopup(const CRect& area)
{
    if (!window || area.isEmpty()) return nullptr;
    auto popup = std::make_unique<Win32Popup>(*this, area);
    if (!popup->isOpen()) return nullptr;
    return popup;
}

CRect Win32Backend::screenArea(CPoint where)
{
    if (!window) return {};
    // The work area of the monitor under the point (or the nearest one):
    // the monitor less the task bar and the docked bars.
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const HMONITOR monitor = MonitorFromPoint({origin.x + where.x, origin.y + where.y}, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return {};
    const RECT& work = info.rcWork;
    return CRect{int(work.left), int(work.top), int(work.right), int(work.bottom)}.offset(-origin.x, -origin.y);
}

void Win32Backend::wait(int milliseconds)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(std::max(milliseconds, 0)), QS_ALLINPUT);
}

void Win32Backend::popupOpened(HWND popup)
{
    popups.push_back(popup);
    // The newest pop-up takes the pointer, so a click outside every pop-up
    // still reaches us and closes the menu; keys come to the editor window.
    SetCapture(popup);
    SetFocus(window);
}

void Win32Backend::popupClosed(HWND popup)
{
    popups.erase(std::remove(popups.begin(), popups.end(), popup), popups.end());
    if (GetCapture() == popup) ReleaseCapture();
    if (!popups.empty()) SetCapture(popups.back());
}

CPoint Win32Backend::fromScreen(POINT screen) const
{
    ScreenToClient(window, &screen);
    return {int(screen.x), int(screen.y)};
}

LRESULT Win32Backend::handleMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (surface && surface->answersPaint(target, message, wParam, result)) return result;
    return handleInput(target, message, wParam, lParam);
}

LRESULT Win32Backend::handleInput(HWND target, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDOWN: {  // the class asks for no double clicks: a second press is a press
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(target, &screen);
        // Drags keep the pointer even when it leaves the window; a pop-up
        // has it already.
        if (target == window) {
            SetCapture(window);
            SetFocus(window);  // wheel steps and keys come here then
        }
        queue.push_back({QueuedEvent::Kind::press, {fromScreen(screen), buttonsOf(wParam) | pressedButton(message)}});
        return 0;
    }
    case WM_MOUSEMOVE: {
        // Captured while a button is held (or a pop-up is open), so moves
        // outside the window come here too. Of moves queued back to back only
        // the latest is kept.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(target, &screen);
        const QueuedEvent move{QueuedEvent::Kind::move, {fromScreen(screen), buttonsOf(wParam)}};
        if (!queue.empty() && queue.back().kind == QueuedEvent::Kind::move)
            queue.back() = move;
        else
            queue.push_back(move);
        return 0;
    }
    case WM_LBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONUP: {
        // The key flags tell what is still held after the release.
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(target, &screen);
        queue.push_back({QueuedEvent::Kind::release, {fromScreen(screen), buttonsOf(wParam)}});
        if (target == window && (wParam & (MK_LBUTTON | MK_MBUTTON | MK_RBUTTON)) == 0 && GetCapture() == window)
            ReleaseCapture();
        return 0;
    }
    case WM_MOUSEWHEEL: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // already on the screen
        QueuedEvent step{QueuedEvent::Kind::wheel, {fromScreen(screen), buttonsOf(GET_KEYSTATE_WPARAM(wParam))}};
        step.distance = float(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
        queue.push_back(step);
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
        // The editor moves nothing by key: without an open pop-up the keys
        // are the host's (its shortcuts must keep working after a click in
        // the editor took the focus for the wheel).
        if (popups.empty() && target == window) {
            HWND parent = GetParent(window);
            if (!parent || passingKeyOn) return DefWindowProcA(target, message, wParam, lParam);
            passingKeyOn = true;
            const LRESULT result = SendMessageA(parent, message, wParam, lParam);
            passingKeyOn = false;
            return result;
        }
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
            queue.push_back({QueuedEvent::Kind::key, {}, 0.0f, kEscapeKey});
        else if (message == WM_CHAR && wParam != VK_ESCAPE)
            queue.push_back({QueuedEvent::Kind::key, {}, 0.0f, int(wParam)});
        return 0;
    default: return DefWindowProcA(target, message, wParam, lParam);
    }
}

std::unique_ptr<WindowBackend> createWindowBackend() { return std::make_unique<Win32Backend>(); }

int backendDesktopScale()
{
    // The screen's resolution: the host asks for the editor's size before
    // there is a window whose own resolution could be read.
    constexpr int kDoubleDensity = 144;
    HDC screen = GetDC(nullptr);
    if (!screen) return 1;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi >= kDoubleDensity ? 2 : 1;
}
