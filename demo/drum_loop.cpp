#include "demo/drum_loop.h"

#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A sine whose pitch falls from 150 to 45 Hz as it fades.
void kick(StereoSignal& signal, std::size_t start)
{
    double phase = 0.0;
    const auto length = static_cast<std::size_t>(0.8 * signal.sampleRate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = i / signal.sampleRate;
        const double frequency = 45.0 + 105.0 * std::exp(-t * 30.0);
        phase += kTwoPi * frequency / signal.sampleRate;
        signal.add(start + i, std::sin(phase) * std::exp(-t * 7.0), 0.0);
    }
}

// A tone body under a burst of noise.
void snare(StereoSignal& signal, std::size_t start, Noise& noise)
{
    const auto length = static_cast<std::size_t>(0.4 * signal.sampleRate);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = i / signal.sampleRate;
        const double body = std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 25.0);
        const double rattle = noise.next() * std::exp(-t * 16.0);
        signal.add(start + i, 0.5 * body + 0.45 * rattle, 0.1);
    }
}

// Noise with its low end taken out by a first difference, very short.
void hat(StereoSignal& signal, std::size_t start, double level, Noise& noise)
{
    const auto length = static_cast<std::size_t>(0.06 * signal.sampleRate);
    double previous = 0.0;
    for (std::size_t i = 0; i < length; ++i) {
        const double t = i / signal.sampleRate;
        const double white = noise.next();
        signal.add(start + i, level * (white - previous) * std::exp(-t * 60.0), -0.4);
        previous = white;
    }
}

}  // namespace

StereoSignal drumLoop(double sampleRate, double seconds)
{
    StereoSignal signal(sampleRate, seconds);
    Noise noise(0xd2u);
    // Sixteen steps a bar at 110 beats a minute: K kick, S snare, h hat, o open hat.
    const char pattern[] = "K.h.S.hK..hKS.ho";
    const double step = 60.0 / 110.0 / 4.0;
    const auto steps = static_cast<std::size_t>(seconds / step);
    for (std::size_t i = 0; i < steps; ++i) {
        const auto start = static_cast<std::size_t>(i * step * sampleRate);
        switch (pattern[i % 16]) {
        case 'K': kick(signal, start); break;
        case 'S': snare(signal, start, noise); break;
        case 'o': hat(signal, start, 0.5, noise); break;
        default: break;
        }
        if (i % 2 == 0) hat(signal, start, 0.25, noise);  // an eighth-note hat throughout
    }
    signal.normalise(0.8);
    return signal;
}
