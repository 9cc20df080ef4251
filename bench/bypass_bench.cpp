// What the edges' bypass stage costs beside the effect it wraps, per stereo
// frame at 48 kHz: the effect alone, the stage switched off (what every
// block pays), and the stage on (the effect runs on, its input passes), at
// blocks of 64 and 512, in place. Runs alternate, and each figure is the
// best of its rounds, so a loaded machine moves all of them alike.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "edge/bypass_crossfade.h"
#include "effect/effect.h"

namespace {

constexpr float kBenchRate = 48000.0f;

struct Bench {
    explicit Bench(std::int32_t frames) : frames(frames), left(std::size_t(frames)), right(std::size_t(frames))
    {
        effect.setSampleRate(kBenchRate);
        effect.resume();
        bypass.prepare(kBenchRate, frames);
    }

    enum class Way { alone, off, on };

    double nanosecondsPerFrame(Way way, int blocks)
    {
        bypass.setBypassed(way == Way::on);
        float* channels[2] = {left.data(), right.data()};
        const auto start = std::chrono::steady_clock::now();
        for (int b = 0; b < blocks; ++b) {
            for (std::int32_t i = 0; i < frames; ++i) {
                noise = noise * 1664525u + 1013904223u;
                left[std::size_t(i)] = right[std::size_t(i)] = float(std::int32_t(noise)) * (0.25f / 2147483648.0f);
            }
            if (way == Way::alone)
                effect.processReplacing(channels, channels, frames);
            else
                bypass.process(effect, channels, channels, frames);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return seconds * 1e9 / (double(blocks) * frames);
    }

    std::int32_t frames;
    std::vector<float> left, right;
    std::uint32_t noise = 1;
    Effect effect{nullptr};
    BypassCrossfade bypass;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int rounds = smoke ? 1 : 15;
    const int framesPerRound = smoke ? 4096 : 48000 * 4;
    std::printf("bypass stage, ns per stereo frame at %.0f Hz, in place (best of %d)\n", double(kBenchRate), rounds);
    for (std::int32_t frames : {64, 512}) {
        Bench bench(frames);
        const int blocks = framesPerRound / frames;
        double alone = 1e30, off = 1e30, on = 1e30;
        for (int r = 0; r < rounds; ++r) {
            alone = std::min(alone, bench.nanosecondsPerFrame(Bench::Way::alone, blocks));
            off = std::min(off, bench.nanosecondsPerFrame(Bench::Way::off, blocks));
            on = std::min(on, bench.nanosecondsPerFrame(Bench::Way::on, blocks));
        }
        std::printf("block %4d: effect alone %.2f, stage off %.2f (%+.2f %%), stage on %.2f (%+.2f %%)\n", frames, alone,
                    off, 100.0 * (off / alone - 1.0), on, 100.0 * (on / alone - 1.0));
    }
    return 0;
}
