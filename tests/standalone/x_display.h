// A connection to the display in DISPLAY for one test, closed at its end.
#pragma once

#include <X11/Xlib.h>

class XDisplay {
public:
    XDisplay() : connection(XOpenDisplay(nullptr)) {}
    ~XDisplay()
    {
        if (connection) XCloseDisplay(connection);
    }
    ::Display* get() const { return connection; }

private:
    ::Display* connection;
};
