// The bypass stage on the audio path allocates nothing, frees nothing, takes
// no lock and makes no system call, in every state it can be in: settled
// either way, fading both ways, in place, and past its prepared block length.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "edge/bypass_crossfade.h"
#include "effect/effect.h"
#include "platform/system/fake/fake_system.h"
#include "tests/realtime/audio_thread_probe.h"

namespace {

constexpr std::int32_t kCapacity = 256;
constexpr std::int32_t kLonger = 4 * kCapacity;

TEST(BypassRealtime, EveryStateAllocatesLocksAndCallsNothing)
{
    fakeSystem().reset();
    Effect effect(nullptr);
    effect.setSampleRate(48000.0f);
    effect.resume();
    BypassCrossfade bypass;
    bypass.prepare(48000.0, kCapacity);

    std::vector<float> in[2] = {std::vector<float>(kLonger, 0.25f), std::vector<float>(kLonger, -0.25f)};
    std::vector<float> out[2] = {std::vector<float>(kLonger), std::vector<float>(kLonger)};
    const float* apart[2] = {in[0].data(), in[1].data()};
    const float* shared[2] = {out[0].data(), out[1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    int blocks = 0;
    bool finite = true;

    const ProbeReport report = runOnAudioThread([&] {
        for (const float* const* inputs : {apart, shared})
            for (std::int32_t frames : {1, 64, kCapacity, kLonger})
                for (bool bypassed : {true, false, true, true, false, false}) {
                    bypass.setBypassed(bypassed);
                    bypass.process(effect, inputs, outputs, frames);
                    finite = finite && std::isfinite(out[0][0]) && std::isfinite(out[1][std::size_t(frames) - 1]);
                    ++blocks;
                }
    });
    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    if (report.syscallsWatched) {
        EXPECT_EQ(report.syscalls, 0) << report;
    }
    EXPECT_EQ(blocks, 2 * 4 * 6);
    EXPECT_TRUE(finite);
}

}  // namespace
