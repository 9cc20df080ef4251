// The program's process cycle, as JACK's process thread runs it, allocates
// nothing, frees nothing, takes no lock and makes no system call: MIDI of
// every kind a port may carry becomes the effect's events and the engine
// runs. The cycle is fed here as the JACK callback feeds it, message by
// message, on a fresh thread under the probe.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "standalone/audio_cycle.h"
#include "tests/realtime/audio_thread_probe.h"

namespace {

constexpr std::uint32_t kFrames = 256;
constexpr int kCycles = 12;
constexpr int kVolume = 8;
constexpr std::int32_t kVolumeController = 7;

struct Message {
    std::uint32_t frame;
    std::vector<std::uint8_t> bytes;
};

TEST(AudioCycleRealtime, AllocatesLocksAndCallsNothing)
{
    StandaloneEffect effect;
    ASSERT_TRUE(effect.usable());
    // Volume listens to controller 7, as after a learn.
    const std::span<const std::uint8_t> image = effect.bankImage();
    std::vector<std::uint8_t> bank(image.begin(), image.end());
    std::memcpy(bank.data() + kVolume * 36 + 8, &kVolumeController, sizeof kVolumeController);
    ASSERT_TRUE(effect.loadBankImage(bank));
    effect.setSampleRate(48000.0f);
    effect.setBlockSize(kFrames);
    effect.start();
    AudioCycle cycle(effect);
    cycle.requestStart();

    // Control and program changes, system messages, sysex, a frame beyond
    // the cycle and more messages than a block takes.
    std::vector<Message> messages{{0, {0xB0, 7, 127}}, {10, {0xF8}},           {20, {0xF0, 0x7E, 0xF7}},
                                  {30, {0xC0, 9}},     {kFrames + 5, {0xB0, 7, 0}}, {40, {0x90, 60, 100}}};
    for (int i = 0; i < 2 * StandaloneEffect::kMaxEventsPerBlock; ++i) messages.push_back({200, {0xB0, 7, 64}});
    std::vector<float> inputs[2] = {std::vector<float>(kFrames, 0.25f), std::vector<float>(kFrames, -0.25f)};
    std::vector<float> outputs[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    const float* in[2] = {inputs[0].data(), inputs[1].data()};
    float* out[2] = {outputs[0].data(), outputs[1].data()};

    const ProbeReport report = runOnAudioThread([&] {
        for (int c = 0; c < kCycles; ++c) {
            cycle.beginCycle();
            for (const Message& message : messages)
                cycle.addMidi(message.frame, message.bytes.data(), message.bytes.size(), kFrames);
            cycle.run(in, out, kFrames);
        }
    });
    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    if (report.syscallsWatched) {
        EXPECT_EQ(report.syscalls, 0) << report;
    }
    // The first cycle, which saw the start, stayed silent; the rest ran the engine.
    EXPECT_EQ(cycle.engineCycles(), std::uint64_t(kCycles - 1));
    EXPECT_EQ(effect.program(), 9);
    bool sounding = false;
    for (float sample : outputs[0]) {
        ASSERT_TRUE(std::isfinite(sample));
        sounding = sounding || sample != 0.0f;
    }
    EXPECT_TRUE(sounding);
}

}  // namespace
