// Host threads on one effect at once, as hosts run them: each loop runs on a
// thread of its own, round after round, until the time is up. The answer is
// how many rounds each loop completed, so that a test can tell that every
// thread did real work while the others ran.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

template <typename... Loops>
std::array<long, sizeof...(Loops)> runTogether(std::chrono::milliseconds duration, Loops&... loops)
{
    std::atomic<bool> stop{false};
    std::array<long, sizeof...(Loops)> rounds{};
    std::array<std::thread, sizeof...(Loops)> threads;
    std::size_t next = 0;
    auto start = [&](auto& loop) {
        long& count = rounds[next];
        threads[next++] = std::thread([&loop, &count, &stop] {
            for (; !stop.load(std::memory_order_relaxed); ++count) loop(count);
        });
    };
    (start(loops), ...);
    std::this_thread::sleep_for(duration);
    stop.store(true, std::memory_order_relaxed);
    for (std::thread& thread : threads) thread.join();
    return rounds;
}
