// What a window manager sends when the user closes a window, kept apart
// from the tests since Xlib's macros clash with the test framework's names.
#pragma once

// Sends WM_DELETE_WINDOW to every mapped top-level window titled title on the
// display in DISPLAY; answers how many there were (-1: no display).
int closeWindowsTitled(const char* title);
