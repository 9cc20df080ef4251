// The loudest sample of a pair of channels since the main thread last looked,
// for the status line's level. The process thread holds each block's peak in
// one relaxed load and at most one relaxed store; the main thread takes it
// and starts it again from silence.
//
// Threads: hold and peakOf on the process thread; take on the main thread.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>

class LevelMeter {
public:
    static_assert(std::atomic<float>::is_always_lock_free);

    // A race with take loses at most one block's peak, which the next block
    // shows again: a meter needs no more.
    void hold(float peak)
    {
        if (peak > held.load(std::memory_order_relaxed)) held.store(peak, std::memory_order_relaxed);
    }
    float take() { return held.exchange(0.0f, std::memory_order_relaxed); }

    // The largest magnitude of both channels' frames; NaN is passed over.
    static float peakOf(const float* const* channels, std::uint32_t frames)
    {
        float peak = 0.0f;
        for (int c = 0; c < 2; ++c)
            for (std::uint32_t i = 0; i < frames; ++i) {
                const float magnitude = std::fabs(channels[c][i]);
                if (magnitude > peak) peak = magnitude;
            }
        return peak;
    }

private:
    std::atomic<float> held{0.0f};
};
