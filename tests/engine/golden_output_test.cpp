// Long renders of a few factory-like settings, pinned bit for bit: the
// hashes were taken from the plain, unoptimised form of the engine, so they
// prove that every shortcut in the block routine leaves the output as it was,
// and that no later change to the arithmetic, however small, goes unnoticed.
// The Windows builds' output is compared with this build's under Wine.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine_fixture.h"
#include "tests/support/midi_events.h"

namespace {

struct GoldenCase {
    const char* name;
    Settings settings;
    float autoGlide;
    float sampleRate;
    std::int32_t blockSize;
    bool silentInput;
    bool replacing;
    bool midiSweep;  // a controller moves Timbre, then Mix as well, once per block
    std::uint64_t hash;
};

constexpr double kGoldenSeconds = 20.0;

constexpr GoldenCase kGoldenCases[] = {
    {"defaults", kDefaultSettings, 0.0f, 44100.0f, 512, false, true, false, 0x0fbd98409cd83991ull},
    {"fixed law, ungated", {0.5f, 0.3f, 0.2f, 0.5f, 0.6f, 0.2f, 0.3f, 0.7f, 0.5f, 0.3f, 1.0f, 0.0f},
     0.0f, 44100.0f, 64, false, true, false, 0x24d465f84156cdfbull},
    {"noise every sample, full feedback",
     {0.2f, 0.05f, 1.0f, 0.0f, 0.3f, 1.0f, 0.0f, 1.0f, 0.8f, 0.0f, 0.0f, 1.0f}, 0.0f, 44100.0f, 4096, false,
     true, false, 0x177c800efa17de08ull},
    {"glide, longest delay", {0.8f, 0.7f, 0.6f, 0.7f, 1.0f, 0.0f, 1.0f, 0.5f, 0.4f, 0.2f, 0.0f, 0.0f}, 1.0f,
     48000.0f, 173, false, false, false, 0xd8ee06cade7ed80eull},
    {"silent input, free running", {0.4f, 0.2f, 0.5f, 0.3f, 0.5f, 0.4f, 0.4f, 0.6f, 0.7f, 0.0f, 0.0f, 0.0f},
     0.0f, 96000.0f, 1000, true, true, false, 0x924118559243458eull},
    {"controller sweep", {0.3f, 0.15f, 0.3f, 0.6f, 0.2f, 0.5f, 0.2f, 0.8f, 0.6f, 0.1f, 0.0f, 1.0f}, 0.0f,
     44100.0f, 256, false, true, true, 0x7e1c72c73e263cb5ull},
};

// Renders a case from a fresh effect and hashes its output.
std::uint64_t renderGoldenCase(const GoldenCase& golden)
{
    EngineRig rig;
    rig.effect.setSampleRate(golden.sampleRate);
    rig.apply(golden.settings);
    rig.effect.setParameter(kAutoGlideIndex, golden.autoGlide);
    if (golden.midiSweep) rig.effect.setParameter(kLearnIndex, float(kTimbre));
    const InputSignal input = golden.silentInput ? InputSignal(silence) : InputSignal(testSignal);
    const std::int64_t frames = std::int64_t(kGoldenSeconds * golden.sampleRate);
    Rendered out;
    for (std::int64_t block = 0; rig.framesDone < frames; ++block) {
        const std::int32_t size = std::int32_t(std::min<std::int64_t>(golden.blockSize, frames - rig.framesDone));
        MidiEvents events;  // valid until the block is rendered
        if (golden.midiSweep) {
            events.controlChange(std::int32_t(block % (size + 1)), int(block % 16) + 1, 1, int((block * 7) % 128));
            rig.effect.processEvents(events.events());
            if (block == 1) rig.effect.setParameter(kLearnIndex, float(kMix));
        }
        rig.renderBlock(input, size, out, golden.replacing);
    }
    return outputHash(out);
}

}  // namespace

TEST(GoldenOutput, LongRendersKeepTheirHashes)
{
    for (const GoldenCase& golden : kGoldenCases) {
        const std::uint64_t hash = renderGoldenCase(golden);
        char text[32];
        std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(hash));
        EXPECT_EQ(hash, golden.hash) << golden.name << " now renders " << text;
    }
}
