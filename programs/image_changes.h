// Changes to the bank image, counted so that a copy taken on one thread holds
// one state of the image while another thread changes it. A writer never
// waits: it counts a change as begun, stores its fields with release stores
// and counts the change as ended. A reader copies with acquire loads and
// takes the copy only when no change was running when it began and none
// began while it copied; otherwise it copies again.
//
// Why that is enough: a copy that saw any field of a change synchronises with
// that field's release store, so it sees the change's begin count too, and a
// change begun before the copy but counted as ended was complete before it.
// Changes may nest (a MIDI event's parameter changes inside the event). No
// change stays open across a call out of the effect, so a copy never runs on
// a thread that has one open, and waiting for the writer always ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "platform/relaxed.h"

class ImageChanges {
public:
    // Any thread, the audio thread included: two counter increments, no wait.
    void begin() { begun.fetch_add(1, std::memory_order_relaxed); }
    void end() { ended.fetch_add(1, std::memory_order_release); }

    // User-interface thread. Runs copy until it ran while the image held
    // still; copy must read every shared field with an acquire load.
    template <typename Copy>
    void copySteady(Copy copy) const
    {
        for (int attempt = 0;; ++attempt) {
            const std::uint32_t finished = ended.load(std::memory_order_acquire);
            const std::uint32_t started = begun.load(std::memory_order_relaxed);
            if (started == finished) {
                copy();
                if (begun.load(std::memory_order_relaxed) == started) return;
            }
            // A change lasts one MIDI event; past a few tries the writer is
            // likely preempted, and spinning would only keep it from running.
            if (attempt < kSpinsBeforeYield) continue;
            std::this_thread::yield();
        }
    }

private:
    static constexpr int kSpinsBeforeYield = 16;

    std::atomic<std::uint32_t> begun{0};
    std::atomic<std::uint32_t> ended{0};
};

// One change, counted for as long as the object lives.
class ImageChange {
public:
    explicit ImageChange(ImageChanges& changes) : changes(changes) { changes.begin(); }
    ImageChange(const ImageChange&) = delete;
    ImageChange& operator=(const ImageChange&) = delete;
    ~ImageChange() { changes.end(); }

private:
    ImageChanges& changes;
};
