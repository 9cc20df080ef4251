// Which thread is the host's user-interface thread: the one that made the
// effect, marked again whenever the editor opens or idles there. Menu
// commands ask questions in modal message boxes; one that arrives on any
// other thread (a host replaying automation of the command index where its
// audio runs, on whichever of its worker threads) is handed to the editor's
// next idle instead, so no other thread ever waits for the user. Marking this
// thread, not the audio one, keeps the audio calls free of the mark.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/thread_identity.h"

class UserInterfaceThreadMark {
public:
    // User-interface thread.
    void mark() { id.store(currentThreadIdentity(), std::memory_order_relaxed); }
    // Any thread.
    bool isCurrent() const { return id.load(std::memory_order_relaxed) == currentThreadIdentity(); }

private:
    std::atomic<std::uintptr_t> id{0};  // no thread yet
};
