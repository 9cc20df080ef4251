// Cost of the sound engine per stereo frame, measured on the core directly
// (no module, no host): block sizes, silent and noisy input, one and eight
// instances, and the cost of silence after a long silent stretch, where
// subnormal numbers would show if any reached the signal path.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "effect/effect.h"

namespace {

constexpr double kSampleRate = 44100.0;

enum class Input { silent, noise };

// One block of input for both channels, refilled for every block so that the
// noise never repeats within a measurement.
class InputBlock {
public:
    explicit InputBlock(std::int32_t frames) : left(std::size_t(frames)), right(std::size_t(frames)) {}

    void fill(Input kind)
    {
        if (kind == Input::silent) return;  // stays zero
        for (std::size_t i = 0; i < left.size(); ++i) {
            left[i] = nextNoise();
            right[i] = nextNoise();
        }
    }

    float* channels[2] = {nullptr, nullptr};
    std::vector<float> left, right;

private:
    float nextNoise()
    {
        state = state * 1664525u + 1013904223u;
        return float(std::int32_t(state)) * (0.5f / 2147483648.0f);
    }
    std::uint32_t state = 22222;
};

// Three kinds of sound: the parameters' defaults, the same with AutoGlide on
// (the glide smoother then sits in the chain every sample waits on), and a
// busy setting (high pitch, noise every sample, deep modulation) where the
// phases jump about from sample to sample.
enum class Sound { defaults, glide, busy };

const char* soundName(Sound sound)
{
    switch (sound) {
    case Sound::defaults: return "defaults";
    case Sound::glide: return "glide";
    case Sound::busy: return "busy";
    }
    return "";
}

void applySound(Effect& effect, Sound sound)
{
    constexpr float kDefaults[kNumParameters] = {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f,
                                                 0.4f, 0.4f, 0.1f, 0.1f, 0.0f, 1.0f};
    constexpr float kBusy[kNumParameters] = {1.0f, 0.6f, 1.0f, 0.0f, 1.0f, 0.5f,
                                             0.3f, 0.8f, 0.5f, 0.2f, 0.0f, 0.0f};
    const float* values = sound == Sound::busy ? kBusy : kDefaults;
    for (std::int32_t i = 0; i < kNumParameters; ++i) effect.setParameter(i, values[i]);
    effect.setParameter(kAutoGlideIndex, sound == Sound::glide ? 1.0f : 0.0f);
}

struct Rig {
    Rig(int instances, std::int32_t blockFrames, Sound sound) : input(blockFrames), output(blockFrames)
    {
        for (int i = 0; i < instances; ++i) {
            effects.push_back(std::make_unique<Effect>(nullptr));
            applySound(*effects.back(), sound);
        }
        input.channels[0] = input.left.data();
        input.channels[1] = input.right.data();
        output.channels[0] = output.left.data();
        output.channels[1] = output.right.data();
        frames = blockFrames;
    }

    // Runs every instance over whole blocks until at least the given number of
    // frames is done; answers the time taken in nanoseconds per frame.
    double run(std::int64_t leastFrames, Input kind)
    {
        double spent = 0.0;
        std::int64_t done = 0;
        for (; done < leastFrames; done += frames) {
            input.fill(kind);
            const auto start = std::chrono::steady_clock::now();
            for (auto& effect : effects) effect->processReplacing(input.channels, output.channels, frames);
            spent += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        }
        return spent / double(done);
    }

    std::vector<std::unique_ptr<Effect>> effects;
    InputBlock input, output;
    std::int32_t frames = 0;
};

// Nanoseconds per stereo frame and instance. The machine may be busy with
// other work, so the figure is the best of many short windows: the cost of
// the engine itself, not of whatever else ran meanwhile.
double nanosecondsPerFrame(Rig& rig, Input kind, int windows)
{
    double best = 1e300;
    for (int w = 0; w < windows; ++w)
        best = std::min(best, rig.run(std::int64_t(0.05 * kSampleRate), kind) / double(rig.effects.size()));
    return best;
}

void report(const char* what, double ns)
{
    std::printf("%-50s %8.2f ns/frame  %7.0fx real time\n", what, ns, 1e9 / kSampleRate / ns);
}

}  // namespace

int main(int argc, char** argv)
{
    // --smoke: a few milliseconds of each, to show that the program runs.
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int windows = smoke ? 1 : 400;

    const auto measure = [&](Sound sound, int instances, std::int32_t block, Input kind) {
        Rig rig(instances, block, sound);
        rig.run(std::int64_t(kSampleRate), kind);  // warm up
        char what[80];
        std::snprintf(what, sizeof what, "%-8s %d instance%s, block %4d, %s", soundName(sound), instances,
                      instances == 1 ? " " : "s", int(block), kind == Input::silent ? "silent" : "noise");
        report(what, nanosecondsPerFrame(rig, kind, windows));
    };
    for (const int instances : {1, 8})
        for (const std::int32_t block : {32, 512, 4096})
            for (const Input kind : {Input::silent, Input::noise}) measure(Sound::defaults, instances, block, kind);
    for (const Sound sound : {Sound::glide, Sound::busy}) measure(sound, 1, 512, Input::noise);

    Rig rig(1, 512, Sound::defaults);
    rig.run(std::int64_t((smoke ? 0.1 : 60.0) * kSampleRate), Input::silent);
    const double silent = nanosecondsPerFrame(rig, Input::silent, windows);
    const double noise = nanosecondsPerFrame(rig, Input::noise, windows);
    report("defaults after 60 s of silence: silent", silent);
    report("defaults after 60 s of silence: noise", noise);
    std::printf("silent against noise: %+.1f %%\n", (silent / noise - 1.0) * 100.0);
    return 0;
}
