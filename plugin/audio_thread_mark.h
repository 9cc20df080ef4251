// Which thread runs the audio: the one that last entered process,
// processReplacing or processEvents. Menu commands ask questions in modal
// message boxes; one that arrives on this thread (a host replaying
// automation of the command index there) is handed to the editor's next idle
// instead, so the audio thread never waits for the user.
#pragma once

#include <atomic>
#include <thread>

class AudioThreadMark {
public:
    // Audio thread. Reading the thread's id makes no system call.
    void enter() { id.store(std::this_thread::get_id(), std::memory_order_relaxed); }
    // Any thread.
    bool isCurrent() const { return id.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

private:
    std::atomic<std::thread::id> id{};
    static_assert(std::atomic<std::thread::id>::is_always_lock_free);
};
