// The Xlib functions the X11 back-end calls, found in libX11 (and MIT-SHM's
// in libXext) when first needed. The module is not linked against either
// library, so it loads and scans where there is no X at all; the editor then
// simply fails to open. The headers only supply the types.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>

#define VEXMORA_XLIB_FUNCTIONS(F)                                                                     \
    F(XOpenDisplay) F(XCloseDisplay) F(XSetErrorHandler) F(XSetIOErrorHandler) F(XSync) F(XFlush)     \
    F(XPending) F(XNextEvent) F(XFree) F(XInternAtom) F(XMatchVisualInfo) F(XCreateColormap)          \
    F(XFreeColormap) F(XCreateWindow) F(XDestroyWindow) F(XMapRaised) F(XGetWindowAttributes)         \
    F(XTranslateCoordinates) F(XQueryPointer) F(XStoreName) F(XChangeProperty) F(XSetWMProtocols)     \
    F(XAllocSizeHints) F(XSetWMNormalHints) F(XCreateGC) F(XFreeGC) F(XCreateImage) F(XPutImage)      \
    F(XGrabPointer) F(XUngrabPointer) F(XGrabKeyboard) F(XUngrabKeyboard) F(XLookupString)            \
    F(XPeekEvent) F(XGetDefault) F(XQueryTree) F(XSetTransientForHint)

// libX11 1.7 and later; without it a lost connection still ends the process.
#define VEXMORA_XLIB_LATER_FUNCTIONS(F) F(XSetIOErrorExitHandler)

#define VEXMORA_XSHM_FUNCTIONS(F) F(XShmQueryExtension) F(XShmCreateImage) F(XShmAttach) F(XShmDetach) F(XShmPutImage)

// RandR 1.5's monitors, where a pop-up must fit; without libXrandr the
// whole screen counts as one monitor.
#define VEXMORA_XRANDR_FUNCTIONS(F) F(XRRGetMonitors) F(XRRFreeMonitors)

// Each member carries the name of the library function it points to.
struct XlibFunctions {
#define VEXMORA_XLIB_MEMBER(name) decltype(&::name) name = nullptr;
    VEXMORA_XLIB_FUNCTIONS(VEXMORA_XLIB_MEMBER)
    // Null where libX11 is older.
    VEXMORA_XLIB_LATER_FUNCTIONS(VEXMORA_XLIB_MEMBER)
    // Null, all of them, when libXext or its MIT-SHM part is missing.
    VEXMORA_XSHM_FUNCTIONS(VEXMORA_XLIB_MEMBER)
    // Null, both, when libXrandr is missing or older than 1.5.
    VEXMORA_XRANDR_FUNCTIONS(VEXMORA_XLIB_MEMBER)
#undef VEXMORA_XLIB_MEMBER

    bool hasSharedMemory() const { return XShmPutImage != nullptr; }
    bool hasMonitors() const { return XRRGetMonitors != nullptr && XRRFreeMonitors != nullptr; }
};

// Loads the functions from the libraries of these names (xextName and
// xrandrName may be null); false, with nothing kept loaded, when any Xlib
// function is missing.
bool loadXlibFunctions(XlibFunctions& functions, const char* x11Name, const char* xextName,
                       const char* xrandrName = nullptr);

// The process's one table, loaded on first use and kept for the process's
// life (unloading libX11 under a host that may use it too is never safe);
// null when libX11 cannot be loaded. User-interface thread.
const XlibFunctions* xlib();
