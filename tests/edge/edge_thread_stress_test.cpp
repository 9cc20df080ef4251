// The edges' shared pieces on one effect from a host's threads at once: the
// audio thread runs blocks through the bypass stage with MIDI that moves a
// learned parameter and changes programs; the user-interface thread switches
// the bypass, captures the state record and restores records it took
// earlier. Built with the thread sanitizer, which ends the run at the first
// data race; the test checks that both threads did real work, that every
// record captured was whole, and that the output stayed finite.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "edge/bypass_crossfade.h"
#include "edge/program_state.h"
#include "effect/effect.h"
#include "programs/bank_image.h"
#include "tests/realtime/host_threads.h"

namespace {

constexpr std::int32_t kBlock = 128;

class Events final : public MidiEventList {
public:
    explicit Events(std::vector<MidiEvent> events) : events(std::move(events)) {}
    std::int32_t size() const override { return std::int32_t(events.size()); }
    bool at(std::int32_t index, MidiEvent& event) const override
    {
        if (index < 0 || index >= size()) return false;
        event = events[std::size_t(index)];
        return true;
    }

private:
    std::vector<MidiEvent> events;
};

TEST(EdgeThreadSafety, BypassAndStateRecordsBesideTheAudioThread)
{
    Effect effect(nullptr);
    effect.setSampleRate(48000.0f);
    effect.resume();
    const std::int32_t controller = 7;
    effect.writeBankBytes(kMix * kParameterRecordSize + offsetof(ParameterRecord, midiCc),
                          {reinterpret_cast<const std::uint8_t*>(&controller), 4});
    BypassCrossfade bypass;
    bypass.prepare(48000.0, kBlock);

    const std::vector<Events> lists = {
        Events({{0, {0xB0, 7, 10}}, {64, {0xB0, 7, 120}}}),
        Events({{5, {0xC0, 3, 0}}, {70, {0xB1, 7, 64}}}),
        Events(std::vector<MidiEvent>{{0, {0xC0, 0, 0}}}),
    };
    std::vector<float> left(kBlock, 0.1f), right(kBlock, -0.1f);
    bool finite = true;
    auto audio = [&](long block) {
        effect.processEvents(&lists[std::size_t(block) % lists.size()]);
        float* channels[2] = {left.data(), right.data()};
        bypass.process(effect, channels, channels, kBlock);
        finite = finite && std::isfinite(left[0]) && std::isfinite(right[kBlock - 1]);
        // A host's period apart, as a copy of the image finds its gaps in a host.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    };

    std::vector<std::vector<std::uint8_t>> records;
    int broken = 0;
    auto userInterface = [&](long round) {
        bypass.setBypassed(round % 3 == 0);
        std::vector<std::uint8_t> record = captureProgramState(effect);
        broken += !decodeState(record).has_value();
        if (round % 8 == 7 && !records.empty()) broken += !restoreProgramState(effect, records[std::size_t(round) % records.size()]);
        if (records.size() < 16) records.push_back(std::move(record));
    };

    const auto rounds = runTogether(std::chrono::milliseconds(1500), audio, userInterface);
    EXPECT_GT(rounds[0], 100);
    EXPECT_GT(rounds[1], 100);
    std::printf("%ld blocks, %ld records captured\n", rounds[0], rounds[1]);
    EXPECT_EQ(broken, 0);
    EXPECT_TRUE(finite);
}

}  // namespace
