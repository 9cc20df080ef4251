#include "demo/plucked_phrase.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One plucked string: a delay line of one period filled with a noise burst,
// fed back through a two-point average that loses a little each pass.
void pluck(StereoSignal& signal, std::size_t start, double frequency, double seconds, double level, double pan,
           Noise& noise)
{
    const auto period = static_cast<std::size_t>(std::lround(signal.sampleRate / frequency));
    std::vector<double> line(period);
    for (double& sample : line) sample = noise.next() * level;
    if (start >= signal.frames()) return;
    const std::size_t length = std::min(static_cast<std::size_t>(seconds * signal.sampleRate), signal.frames() - start);
    constexpr double kDecay = 0.996;
    for (std::size_t i = 0; i < length; ++i) {
        const std::size_t here = i % period;
        const std::size_t next = (i + 1) % period;
        const double out = line[here];
        line[here] = kDecay * 0.5 * (line[here] + line[next]);
        signal.add(start + i, out, pan);
    }
}

double midiToHertz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace

StereoSignal pluckedPhrase(double sampleRate, double seconds)
{
    StereoSignal signal(sampleRate, seconds);
    Noise noise(0x5eed);
    // Arpeggios of A minor, F, G and E in eighth notes at 120 beats a
    // minute, then a held A minor chord.
    const int phrase[] = {57, 60, 64, 69, 72, 69, 64, 60, 53, 57, 60, 65, 69, 65,
                          60, 57, 55, 59, 62, 67, 71, 67, 62, 59, 52, 56, 59, 64};
    const double eighth = 60.0 / 120.0 / 2.0;
    std::size_t step = 0;
    for (const int note : phrase) {
        const double time = step * eighth;
        const double pan = (step % 4) * 0.5 - 0.75;
        pluck(signal, static_cast<std::size_t>(time * sampleRate), midiToHertz(note), 1.6, 0.6, pan, noise);
        ++step;
    }
    const double chordTime = step * eighth;
    for (const int note : {45, 57, 64, 69, 72})
        pluck(signal, static_cast<std::size_t>(chordTime * sampleRate), midiToHertz(note), seconds, 0.5,
              (note % 3) * 0.6 - 0.6, noise);
    signal.normalise(0.7);
    return signal;
}
