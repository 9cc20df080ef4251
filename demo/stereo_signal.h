// What the demo's input generators share: a stereo signal, a repeatable
// noise source and peak normalisation.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

struct StereoSignal {
    double sampleRate = 44100.0;
    std::vector<float> left;
    std::vector<float> right;

    StereoSignal(double rate, double seconds)
        : sampleRate(rate), left(static_cast<std::size_t>(rate * seconds), 0.0f), right(left.size(), 0.0f)
    {
    }
    std::size_t frames() const { return left.size(); }

    // Adds a mono sample at a position between left (-1) and right (+1).
    void add(std::size_t frame, double value, double pan)
    {
        if (frame >= frames()) return;
        const double angle = (pan + 1.0) * 0.25 * 3.14159265358979;
        left[frame] += static_cast<float>(value * std::cos(angle));
        right[frame] += static_cast<float>(value * std::sin(angle));
    }

    void normalise(double peak)
    {
        float largest = 0.0f;
        for (std::size_t i = 0; i < frames(); ++i)
            largest = std::max({largest, std::fabs(left[i]), std::fabs(right[i])});
        if (largest == 0.0f) return;
        const auto gain = static_cast<float>(peak / largest);
        for (std::size_t i = 0; i < frames(); ++i) {
            left[i] *= gain;
            right[i] *= gain;
        }
    }
};

// White noise in -1..1, the same sequence for the same seed on every machine.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed) {}
    double next()
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }

private:
    std::uint32_t state;
};
