// A module's editor in a top-level window of the host's own on Windows: sized
// from effEditGetRect, handed to effEditOpen as the parent, idled ~30 times a
// second from a timer of the window, closed through the dispatcher. Wheel
// steps that reach this window (not the plug-in's) are forwarded to the
// plug-in the way hosts do it. Closing the window ends the message loop
// (WM_QUIT); the owner then deletes this object. User-interface thread only.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "host/lib/editor_size.h"
#include "host/lib/plugin_instance.h"
#include "host/lib/rgb_image.h"

namespace vsthost {

// One window's own pixels and where it lies in the editor's coordinates.
struct WindowPicture {
    int x = 0;
    int y = 0;
    RgbImage image;
};

// The pixels of a window's client area from (0, 0), width x height, read
// from its own device context; empty where there is none.
RgbImage readWindow(HWND window, int width, int height);

class Win32EditorWindow {
public:
    // Null with error set when the module has no editor or it refuses to open.
    static std::unique_ptr<Win32EditorWindow> open(PluginInstance& instance, const std::string& title,
                                                   std::string& error);
    // Closes the editor (effEditClose), then the window.
    ~Win32EditorWindow();
    Win32EditorWindow(const Win32EditorWindow&) = delete;
    Win32EditorWindow& operator=(const Win32EditorWindow&) = delete;

    HWND window() const { return frame; }
    // The editor's own window, a child of ours; null if it made none.
    HWND editorWindow() const { return GetWindow(frame, GW_CHILD); }
    int width() const { return editorSize.width; }
    int height() const { return editorSize.height; }

    // The editor's window, then every visible pop-up window of the window's
    // thread from the bottom up, each read from its own device context. Any
    // thread may ask.
    std::vector<WindowPicture> pictures() const;

    // Wheel messages that reached the host's window and that the plug-in
    // took through the host's wheel forwarding.
    int forwardedWheelSteps() const { return wheelStepsForwarded; }

private:
    explicit Win32EditorWindow(PluginInstance& instance) : instance(instance) {}
    bool openEditor(const std::string& title, std::string& error);
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    PluginInstance& instance;
    HWND frame = nullptr;
    DWORD thread = GetCurrentThreadId();
    EditorSize editorSize;
    bool editorOpen = false;
    bool idling = false;
    int wheelStepsForwarded = 0;  // a message box's loop inside the editor's idle must not idle it again
};

}  // namespace vsthost
