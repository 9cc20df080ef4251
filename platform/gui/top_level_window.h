// A top-level window of a program's own for an editor to open inside (the
// standalone program's, the host tool's): titled, of a fixed size, and
// closed by the window manager's close, which its owner learns of and acts
// on; nothing else happens to it. Nothing is drawn in it: the editor's own
// window covers it. It is made by the linked back-end, as every top-level
// window of ours is (an LV2 editor's window of its own, a dialog).
//
// User-interface thread, every call.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "platform/gui/window_backend.h"

class TopLevelWindow {
public:
    // Shown on the screen; null when no window can be made (no display).
    // Here, so that the back-end is the one the calling binary links.
    static std::unique_ptr<TopLevelWindow> open(int width, int height, const char* title)
    {
        std::unique_ptr<WindowBackend> backend = createWindowBackend();
        if (!backend || !backend->openTopLevel(width, height, title)) return nullptr;
        return std::unique_ptr<TopLevelWindow>(new TopLevelWindow(std::move(backend)));
    }

    void setTitle(const char* title);
    // A new size, kept fixed as the first was.
    void resize(int width, int height);
    // What an editor takes as its parent (an X window, an HWND).
    std::uintptr_t nativeWindow() const;
    // Takes the window's events without waiting; true from the window
    // manager's close on.
    bool closeRequested();
    // Whether part of the window was uncovered since the last call, as the
    // events closeRequested took tell, so that what its owner draws beside
    // the editor must be drawn again.
    bool takeExposed() { return std::exchange(exposed, false); }
    // Readable when events wait, for a loop that polls; -1 where there is none.
    int eventDescriptor() const;

private:
    explicit TopLevelWindow(std::unique_ptr<WindowBackend> backend) : backend(std::move(backend)) {}

    void takeEvents();

    std::unique_ptr<WindowBackend> backend;
    bool closing = false;
    bool exposed = false;
};
