// A message box's buttons, its answer and the window it belongs to: the
// words the system layer (which shows message boxes) and the view toolkit
// (which draws them on X11) share.
#pragma once

#include <cstdint>
#include <utility>

// yesNoDefaultNo: a question whose Yes overwrites something, so that Enter
// (and the marked button) mean No.
enum class MessageButtons { ok, yesNo, yesNoDefaultNo };
enum class MessageAnswer { ok, yes, no };

inline bool isQuestion(MessageButtons buttons) { return buttons != MessageButtons::ok; }

// The window the plug-in's message boxes belong to while the editor runs
// something that may ask (a menu command): they open centred over it and
// above the host's window. A native window id (an X window, an HWND); 0 for
// none, when a box belongs to no window. Kept per thread, for the scope's
// life; user-interface thread.
class MessageOwner {
public:
    explicit MessageOwner(std::uintptr_t window) : previous(std::exchange(current(), window)) {}
    ~MessageOwner() { current() = previous; }
    MessageOwner(const MessageOwner&) = delete;
    MessageOwner& operator=(const MessageOwner&) = delete;

    static std::uintptr_t window() { return current(); }

private:
    static std::uintptr_t& current()
    {
        static thread_local std::uintptr_t owner = 0;
        return owner;
    }
    std::uintptr_t previous;
};
