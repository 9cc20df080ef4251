// For the test programs that run under Wine: each check prints a line ("ok:"
// or "FAILED:" and what it checks) and counts its failures, and the thread's
// message loop runs for a while as a host's would (window timers included).
#pragma once

#include <windows.h>

#include <cstdio>

inline int& checkFailures()
{
    static int failures = 0;
    return failures;
}

inline void expect(bool condition, const char* what)
{
    std::printf("%s: %s\n", condition ? "ok" : "FAILED", what);
    if (!condition) ++checkFailures();
}

inline void pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < milliseconds) {
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
