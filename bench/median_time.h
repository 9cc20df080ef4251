// The median time of a step run many times: steady against the odd slow run
// a busy machine gives.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// `step` is called with the run's number, from 0.
template <typename Step>
double medianMilliseconds(int runs, Step&& step)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        step(i);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}
