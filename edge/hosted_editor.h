// The editor inside a plug-in host's window, driven by nothing but the host's
// run loop: the host's timer calls onTimer, and on Linux the host watches the
// editor's X connection (connectionFd) and calls onFdReady when it has
// something to read. Both run the editor's idle once (its news, the window's
// events, the drawing) and return; the editor has no thread of its own and
// never waits inside a host's call. The window is a child of the host's
// parent window (an X11 window id or an HWND, as a pointer), 675 x 399 at
// scale 1 and 1350 x 798 at scale 2, and it is not resizable.
//
// The host may close or destroy this view from inside a call the editor
// makes to it while it handles the user (a begin-edit, a value, an end-edit):
// onTimer and onFdReady touch nothing of the view once the editor's idle has
// returned, and the editor keeps what is still on its call stack until then.
// The EffectEditor itself belongs to the edge and outlives every view; of
// two views of one editor, the one opened last holds the window, and the
// other one's calls leave it alone.
//
// User-interface thread, every call.
#pragma once

#include <cstdint>

class EffectEditor;
class WindowBackend;

class HostedEditor {
public:
    // editor: the edge's own (made with makeEffectEditor); null when it could
    // not be made, and then nothing opens.
    explicit HostedEditor(EffectEditor* editor) : editor(editor) {}
    ~HostedEditor() { close(); }
    HostedEditor(const HostedEditor&) = delete;
    HostedEditor& operator=(const HostedEditor&) = delete;

    // The scale the editor draws at when the host names none: the desktop's.
    static int preferredScale();
    // The scale of ours (1 or 2) nearest to a host's factor (1.25, 2.0, ...).
    static int scaleFor(double factor);

    struct Size {
        int width = 0;
        int height = 0;
    };
    // The window's size at scale (1 or 2); none for another scale or without an editor.
    Size size(int scale) const;

    // A window at scale in parent, in place of one opened before, drawn at
    // once; false when none can be made (no editor, no parent, another
    // scale, no display).
    bool open(void* parent, int scale);
    void close();
    bool isOpen() const;

    // The editor's own window (an X window id, an HWND) while it is open, 0
    // otherwise.
    std::uintptr_t window() const;

    // Windows, for a host that lends no timer (a VST 3 host there): a timer
    // on the editor's window, run by the thread's message loop, calls
    // onTimer every milliseconds until close or the next open. False while
    // closed, and on Linux, where the host's run loop has timers to lend.
    bool idleOnWindowTimer(unsigned milliseconds);

    void onTimer();
    // The X connection's descriptor from open to close, -1 otherwise (and on
    // Windows, and once the X server has gone away: stop watching then).
    int connectionFd() const;
    void onFdReady();

private:
    bool holds() const;              // the editor's window is this view's
    WindowBackend* backend() const;  // the open window's
    void stopWindowTimer();

    EffectEditor* editor;
    std::uintptr_t timerWindow = 0;  // the window whose timer calls onTimer
};
