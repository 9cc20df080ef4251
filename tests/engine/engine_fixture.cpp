/*
 * Drives an effect block by block on computed input and keeps what it writes. Long renders are cut
 * into blocks, and each block asks the input for samples by absolute frame, so successive calls on
 * one rig carry on a single continuous signal. Results are compared or hashed by bit pattern. The
 * refresh count is shared by all rigs and never reset, so only the difference between two readings
 * means anything.
 */
#include "engine_fixture.h"

#include <algorithm>
#include <bit>

namespace {

int refreshes = 0;

class QuietHost final : public EffectHost {
public:
    void automate(std::int32_t, float) override {}
    void beginEdit(std::int32_t) override {}
    void endEdit(std::int32_t) override {}
    void updateDisplay() override { ++refreshes; }
};

}  // namespace

EffectHost* quietHost()
{
    // Built on first use and kept until the program ends, so the pointer outlives any rig local to
    // a test.
    static QuietHost host;
    return &host;
}

int displayRefreshCount() { return refreshes; }

float silence(int, std::int64_t) { return 0.0f; }

float testSignal(int channel, std::int64_t frame)
{
    // A triangle whose frequency rises from 110 Hz by 40 Hz a second, from
    // plain arithmetic only, so that every platform renders the same input.
    const double t = double(frame) / 44100.0;
    const double cycles = (110.0 + 40.0 * t) * t + 0.25 * channel;
    const double phase = cycles - double(std::int64_t(cycles));
    // Folds the phase into -1..1: 0 gives -1, 0.25 gives 0, 0.5 gives 1. The right channel starts
    // a quarter cycle ahead, at 0.
    const double triangle = 4.0 * (phase < 0.5 ? phase : 1.0 - phase) - 1.0;
    // Unsigned arithmetic wraps by definition, so the noise depends on frame and channel alone.
    std::uint32_t noise = std::uint32_t(frame * 2 + channel) * 2654435761u;
    noise ^= noise >> 15;
    return float(0.3 * triangle + (double(noise & 0xFFFF) / 65536.0 - 0.5) * 0.05);
}

EngineRig::EngineRig() : effect(quietHost()) {}

void EngineRig::apply(const Settings& settings)
{
    for (std::int32_t i = 0; i < kNumParameters; ++i) effect.setParameter(i, settings[std::size_t(i)]);
}

void EngineRig::renderBlock(const InputSignal& input, std::int32_t frames, Rendered& out, bool replacing)
{
    std::vector<float> inL(static_cast<std::size_t>(frames)), inR(static_cast<std::size_t>(frames));
    for (std::int32_t i = 0; i < frames; ++i) {
        inL[std::size_t(i)] = input(0, framesDone + i);
        inR[std::size_t(i)] = input(1, framesDone + i);
    }
    const std::size_t start = out.left.size();
    // New samples start at 0, so the adding path sums onto silence. Growing may move the storage,
    // so the output pointers are taken afterwards.
    out.left.resize(start + std::size_t(frames));
    out.right.resize(start + std::size_t(frames));
    float* inputs[2] = {inL.data(), inR.data()};
    float* outputs[2] = {out.left.data() + start, out.right.data() + start};
    if (replacing)
        effect.processReplacing(inputs, outputs, frames);
    else
        effect.process(inputs, outputs, frames);
    framesDone += frames;
}

Rendered EngineRig::render(std::int64_t frames, std::int32_t blockSize, const InputSignal& input, bool replacing)
{
    Rendered out;
    out.left.reserve(std::size_t(frames));
    out.right.reserve(std::size_t(frames));
    for (std::int64_t done = 0; done < frames;) {
        // 44100 frames in blocks of 512 make 86 full blocks and a last one of 68. A blockSize of 0
        // would never finish.
        const std::int32_t block = std::int32_t(std::min<std::int64_t>(blockSize, frames - done));
        renderBlock(input, block, out, replacing);
        done += block;
    }
    return out;
}

std::uint64_t outputHash(const Rendered& rendered)
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](float value) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        for (int byte = 0; byte < 4; ++byte) {
            hash ^= bits & 0xFF;
            hash *= 1099511628211ull;
            bits >>= 8;
        }
    };
    for (std::size_t i = 0; i < rendered.left.size(); ++i) {
        mix(rendered.left[i]);
        mix(rendered.right[i]);
    }
    return hash;
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    // Comparing bits lets identical NaNs match; differing lengths compare unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](float x, float y) {
        return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
    });
}

bool sameBits(const Rendered& a, const Rendered& b) { return sameBits(a.left, b.left) && sameBits(a.right, b.right); }
