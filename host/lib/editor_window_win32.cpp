/*
 * Shows a plug-in's editor in a Windows frame window and reads its pixels back as RGB images.
 * openEditor sizes and creates the frame, opens the editor in it and starts a timer; from then on
 * procedure turns the frame's messages into dispatcher calls for idling and the wheel, and a close
 * into the end of the message loop. The window's user data links the frame to its object: it is
 * set while the window is created and cleared before it is destroyed.
 */
#include "host/lib/editor_window_win32.h"

#include <algorithm>
#include <optional>

#include "host/lib/editor_size.h"

namespace vsthost {

namespace {

constexpr char kClassName[] = "VexmoraHostEditorFrame";
constexpr UINT_PTR kIdleTimer = 1;
constexpr UINT kIdleMilliseconds = 33;
constexpr VstInt32 kWheelIndex = 0x73744341;  // "stCA"
constexpr VstIntPtr kWheelValue = 0x57686565;  // "Whee"

bool registerFrameClass(HINSTANCE program, WNDPROC procedure)
{
    // Registering the same class name twice fails, so a second editor window must find the class
    // that the first one left.
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExA(program, kClassName, &existing)) return true;
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = procedure;
    description.hInstance = program;
    description.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
    description.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    description.lpszClassName = kClassName;
    return RegisterClassExA(&description) != 0;
}

struct PopupSearch {
    HWND frame;
    std::vector<HWND> found;  // top first
};

BOOL CALLBACK collectPopup(HWND window, LPARAM context)
{
    auto& search = *reinterpret_cast<PopupSearch*>(context);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // The frame itself, hidden windows and windows with caption bits are passed over; the answer
    // stays TRUE so that the enumeration goes on.
    if (window != search.frame && IsWindowVisible(window) && (style & WS_POPUP) && !(style & WS_CAPTION))
        search.found.push_back(window);
    return TRUE;
}

}  // namespace

RgbImage readWindow(HWND window, int width, int height)
{
    RgbImage image;
    if (width <= 0 || height <= 0) return image;
    HDC source = GetDC(window);
    if (!source) return image;
    HDC memory = CreateCompatibleDC(source);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row; a positive one would give the image upside down.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
        // GDI may batch its calls, so the copy has to be finished before bits is read directly.
        GdiFlush();
        image.width = width;
        image.height = height;
        image.pixels.resize(std::size_t(width) * height * 3);
        const auto* pixel = static_cast<const std::uint32_t*>(bits);
        for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
            // A pixel is 0x00RRGGBB: 0x00102030 gives the bytes 0x10, 0x20, 0x30. Rows of 32-bit
            // pixels have no padding, so one index runs through the whole image.
            image.pixels[i * 3] = std::uint8_t(pixel[i] >> 16);
            image.pixels[i * 3 + 1] = std::uint8_t(pixel[i] >> 8);
            image.pixels[i * 3 + 2] = std::uint8_t(pixel[i]);
        }
        // A bitmap cannot be deleted while it is selected into a device context.
        SelectObject(memory, previous);
    }
    if (bitmap) DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window, source);
    return image;
}

std::unique_ptr<Win32EditorWindow> Win32EditorWindow::open(PluginInstance& instance, const std::string& title,
                                                           std::string& error)
{
    if (!editorAvailable(instance, error)) return nullptr;
    std::unique_ptr<Win32EditorWindow> window(new Win32EditorWindow(instance));
    if (!window->openEditor(title, error)) return nullptr;
    return window;
}

bool Win32EditorWindow::openEditor(const std::string& title, std::string& error)
{
    const std::optional<EditorSize> size = reportedEditorSize(instance);
    if (!size) {
        error = "the editor reports no usable size";
        return false;
    }
    editorSize = *size;
    HINSTANCE program = GetModuleHandleA(nullptr);
    if (!registerFrameClass(program, procedure)) {
        error = "cannot register the window class";
        return false;
    }
    constexpr DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    // The editor's size is the client area; with borders of 8 a width of 600 runs from -8 to 608,
    // so the window is made 616 wide.
    RECT outer{0, 0, editorSize.width, editorSize.height};
    AdjustWindowRectEx(&outer, style, FALSE, 0);
    frame = CreateWindowExA(0, kClassName, title.c_str(), style, 0, 0, outer.right - outer.left,
                            outer.bottom - outer.top, nullptr, nullptr, program, this);
    if (!frame) {
        error = "cannot create the window";
        return false;
    }
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    if (!instance.dispatch(effEditOpen, 0, 0, frame)) {
        error = "the editor did not open";
        return false;
    }
    editorOpen = true;
    SetTimer(frame, kIdleTimer, kIdleMilliseconds, nullptr);
    return true;
}

Win32EditorWindow::~Win32EditorWindow()
{
    if (frame) KillTimer(frame, kIdleTimer);
    if (editorOpen) instance.dispatch(effEditClose);
    if (frame) {
        // DestroyWindow sends further messages to procedure; without the pointer they take the
        // default path and do not touch this object.
        SetWindowLongPtrA(frame, GWLP_USERDATA, 0);
        DestroyWindow(frame);
    }
}

std::vector<WindowPicture> Win32EditorWindow::pictures() const
{
    std::vector<WindowPicture> result;
    HWND editor = editorWindow();
    if (!editor) return result;
    RECT client{};
    GetClientRect(editor, &client);
    result.push_back({0, 0, readWindow(editor, client.right, client.bottom)});

    PopupSearch search{frame, {}};
    EnumThreadWindows(thread, collectPopup, reinterpret_cast<LPARAM>(&search));
    // Found top first, wanted bottom first, so that pictures drawn in order cover each other as on
    // the screen.
    std::reverse(search.found.begin(), search.found.end());
    for (HWND popup : search.found) {
        RECT area{};
        GetClientRect(popup, &area);
        POINT corner{0, 0};
        ClientToScreen(popup, &corner);
        // A pop-up at (500, 400) on a screen where the editor starts at (300, 250) lands at (200,
        // 150); one above or left of it gets negative coordinates.
        ScreenToClient(editor, &corner);
        result.push_back({int(corner.x), int(corner.y), readWindow(popup, area.right, area.bottom)});
    }
    return result;
}

LRESULT CALLBACK Win32EditorWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32EditorWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && self->editorOpen) {
        switch (message) {
        case WM_TIMER:
            if (wParam == kIdleTimer && !self->idling) {
                self->idling = true;
                self->instance.dispatch(effEditIdle);
                self->idling = false;
            }
            return 0;
        case WM_MOUSEWHEEL:
            // One notch is WHEEL_DELTA, 120: a delta of -240 is passed on as -2.0. The step counts
            // when the plug-in answers non-zero.
            if (self->instance.dispatch(effVendorSpecific, kWheelIndex, kWheelValue, nullptr,
                                        float(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA))
                ++self->wheelStepsForwarded;
            return 0;
        case WM_CLOSE:  // the editor closes before its parent window goes
            // Returning without DefWindowProc leaves the frame alive until the destructor has
            // closed the editor.
            PostQuitMessage(0);
            return 0;
        default: break;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace vsthost
