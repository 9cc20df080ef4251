/*
 * Makes the X11 back-end the one the toolkit gets here.
 */
#include "platform/gui/x11/x11_window_backend.h"

std::unique_ptr<WindowBackend> createWindowBackend() { return std::make_unique<X11WindowBackend>(); }
