// Which thread runs the audio: the one that last entered process,
// processReplacing or processEvents. Menu commands ask questions in modal
// message boxes; one that arrives on this thread (a host replaying
// automation of the command index there) is handed to the editor's next idle
// instead, so the audio thread never waits for the user.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/thread_identity.h"

class AudioThreadMark {
public:
    // Audio thread.
    void enter() { id.store(currentThreadIdentity(), std::memory_order_relaxed); }
    // Any thread.
    bool isCurrent() const { return id.load(std::memory_order_relaxed) == currentThreadIdentity(); }

private:
    std::atomic<std::uintptr_t> id{0};  // no thread yet
};
