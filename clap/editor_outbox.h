// What the editor did, on its way to the host's event list: gestures begun
// and ended and the values between them. The editor writes on the main
// thread; process (audio) or flush (audio while active, main otherwise)
// reads, never both at once. Lock-free, single writer and single reader, a
// fixed ring: a change that finds it full is dropped (the host then hears
// the value by the block's comparison instead, unrecorded).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace clapedge {

struct EditorChange {
    enum Kind : std::uint8_t { kBegin, kValue, kEnd };
    Kind kind = kValue;
    std::int32_t index = 0;
    float value = 0.0f;
};

class EditorOutbox {
public:
    // Main thread.
    bool push(const EditorChange& change)
    {
        const std::uint32_t tail = written.load(std::memory_order_relaxed);
        if (tail - taken.load(std::memory_order_acquire) == kRoom) return false;
        ring[tail % kRoom] = change;
        written.store(tail + 1, std::memory_order_release);
        return true;
    }
    // The reader: false when empty.
    bool pop(EditorChange& change)
    {
        const std::uint32_t head = taken.load(std::memory_order_relaxed);
        if (head == written.load(std::memory_order_acquire)) return false;
        change = ring[head % kRoom];
        taken.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    static constexpr std::uint32_t kRoom = 256;
    std::array<EditorChange, kRoom> ring{};
    std::atomic<std::uint32_t> written{0};
    std::atomic<std::uint32_t> taken{0};
};

}  // namespace clapedge
