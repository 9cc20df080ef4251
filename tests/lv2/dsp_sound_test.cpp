// The LV2 build sounds bit for bit as the VST 2 module does: the ten demo
// programs from silence and from the demo's two inputs, over the same block
// lengths, and with MIDI controllers and program changes at sample positions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/plucked_phrase.h"
#include "host/lib/midi_schedule.h"
#include "lv2/bundle_layout.h"
#include "lv2/atom/atom.h"
#include "lv2_test_host.h"
#include "vst2_rendering.h"

namespace {

using vst2render::blockLengths;
using vst2render::demoInputs;
using vst2render::firstDifference;
using vst2render::Input;
using vst2render::kMaxBlock;
using vst2render::kRate;
using vst2render::kSeconds;
using vst2render::Rendering;

Rendering renderVst2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                     const std::vector<std::uint8_t>& bank, const std::vector<vsthost::TimedMidiEvent>& midi)
{
    return vst2render::renderVst2(VST2_MODULE, input, program, lengths, bank, midi);
}

// The LV2 way to the same sound: the program as its preset (port values
// only), the bank as state, MIDI in the input sequence.
Rendering renderLv2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                    const std::vector<std::uint8_t>& bank, const std::vector<vsthost::TimedMidiEvent>& midi)
{
    lv2test::Lv2TestHost host(LV2_BUNDLE, lv2bundle::kPluginUri, kRate, kMaxBlock);
    EXPECT_TRUE(host.usable());
    Rendering out{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
    if (!host.usable()) return out;
    EXPECT_TRUE(host.applyPreset(lv2bundle::presetUri(program)));
    if (!bank.empty()) {
        // As a host restores a session: the state, then the ports as saved.
        const std::int32_t current = program;
        const auto* currentBytes = reinterpret_cast<const std::uint8_t*>(&current);
        lv2test::StateValues values;
        values[lv2bundle::kStateBankKey] = {host.urids().map(LV2_ATOM__Chunk), 0, bank};
        values[lv2bundle::kStateProgramKey] = {host.urids().map(LV2_ATOM__Int), 0, {currentBytes, currentBytes + 4}};
        EXPECT_EQ(host.restore(values), LV2_STATE_SUCCESS);
    }
    std::size_t start = 0;
    std::size_t next = 0;
    for (const std::uint32_t frames : lengths) {
        std::vector<lv2test::TimedEvent> events;
        for (; next < midi.size() && midi[next].frame < static_cast<std::int64_t>(start + frames); ++next) {
            const std::int64_t offset = midi[next].frame - static_cast<std::int64_t>(start);
            events.push_back(host.midi(static_cast<std::uint32_t>(std::max<std::int64_t>(offset, 0)),
                                       {midi[next].bytes.begin(), midi[next].bytes.end()}));
        }
        host.run(&input.left[start], &input.right[start], &out.left[start], &out.right[start], frames, events);
        start += frames;
    }
    return out;
}

TEST(Lv2Sound, TheDemoProgramsSoundAsTheVst2ModuleAtEveryBlockLength)
{
    const std::vector<Input> inputs = demoInputs();
    for (const std::uint32_t length : {1u, 64u, 512u, 4096u, 0u}) {
        for (const Input& input : inputs) {
            const std::vector<std::uint32_t> lengths = blockLengths(input.signal.frames(), length);
            for (int program = 0; program < 10; ++program) {
                const Rendering vst2 = renderVst2(input.signal, program, lengths, {}, {});
                const Rendering lv2 = renderLv2(input.signal, program, lengths, {}, {});
                EXPECT_EQ(firstDifference(vst2, lv2), -1)
                    << "program " << program << ", " << input.name << ", blocks of " << (length ? length : 0)
                    << (length ? "" : " (random lengths)");
            }
        }
    }
}

// A bank whose Mix, Delay and Volume follow controller 7 and 74.
std::vector<std::uint8_t> bankWithLearnedControllers()
{
    return vst2render::bankWithLearnedControllers(VST2_MODULE, {{3, 7}, {6, 74}, {8, 7}});
}

TEST(Lv2Sound, MidiControllersAndProgramChangesActAtTheirSamplePositionAsInTheVst2Module)
{
    const std::vector<std::uint8_t> bank = bankWithLearnedControllers();
    ASSERT_EQ(bank.size(), 9648u);
    const std::vector<vsthost::TimedMidiEvent> midi = {
        {100, {0xB0, 7, 20}},    {777, {0xB0, 74, 127}}, {5000, {0xC0, 3, 0}},  {5000, {0xB0, 7, 100}},
        {12345, {0xB1, 74, 0}}, {40000, {0xC0, 7, 0}},  {40001, {0xB0, 7, 64}}, {70000, {0xC0, 0, 0}},
    };
    const StereoSignal input = pluckedPhrase(kRate, kSeconds);
    for (const std::uint32_t length : {1u, 512u, 0u}) {
        const std::vector<std::uint32_t> lengths = blockLengths(input.frames(), length);
        const Rendering vst2 = renderVst2(input, 1, lengths, bank, midi);
        const Rendering lv2 = renderLv2(input, 1, lengths, bank, midi);
        EXPECT_EQ(firstDifference(vst2, lv2), -1) << "blocks of " << length;
    }
}

}  // namespace
