// A plug-in's editor in a top-level X window of the host's own, whatever
// the plug-in's kind: the window the script's input and the pictures aim at,
// its size, and the idle the host's loop calls. Every call comes from the
// one user-interface thread.
#pragma once

#include <X11/Xlib.h>

#include "host/lib/editor_size.h"

namespace vsthost {

class PluginEditor {
public:
    virtual ~PluginEditor() = default;
    virtual Window window() const = 0;
    virtual EditorSize size() const = 0;
    // The editor's idle, then our own window's events.
    virtual void idle() = 0;
    // The user asked the window manager to close the window.
    virtual bool closeRequested() const = 0;
};

}  // namespace vsthost
