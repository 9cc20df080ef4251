// An effect on the fake system, driven block by block, with its output kept.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "effect/effect.h"
#include "interface/effect_host.h"

// The twelve parameter values, in index order.
using Settings = std::array<float, kNumParameters>;

// The parameters' own defaults.
inline constexpr Settings kDefaultSettings = {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f,
                                              0.4f, 0.4f, 0.1f, 0.1f, 0.0f, 1.0f};

// A host that hears of nothing but counts the display refreshes the effect
// asks for (every effect of the tests shares it).
EffectHost* quietHost();
int displayRefreshCount();

// Input sample i of a channel (0 left, 1 right).
using InputSignal = std::function<float(int channel, std::int64_t frame)>;

float silence(int channel, std::int64_t frame);
// A rising triangle sweep plus a little deterministic noise, different on each channel.
float testSignal(int channel, std::int64_t frame);

struct Rendered {
    std::vector<float> left, right;
};

class EngineRig {
public:
    EngineRig();

    void apply(const Settings& settings);
    // Processes frames in blocks of blockSize (the last block may be shorter).
    Rendered render(std::int64_t frames, std::int32_t blockSize, const InputSignal& input = testSignal,
                    bool replacing = true);
    void renderBlock(const InputSignal& input, std::int32_t frames, Rendered& out, bool replacing = true);

    Effect effect;
    std::int64_t framesDone = 0;
};

// FNV-1a over the bit patterns of both channels, left then right per frame.
std::uint64_t outputHash(const Rendered& rendered);

// Equal bit for bit, signed zeros and all.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b);
bool sameBits(const Rendered& a, const Rendered& b);
