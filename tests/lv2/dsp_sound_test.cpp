// The LV2 build sounds bit for bit as the VST 2 module does: the ten demo
// programs from silence and from the demo's two inputs, over the same block
// lengths, and with MIDI controllers and program changes at sample positions.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>

#include "demo/plucked_phrase.h"
#include "host/lib/lv2_plugin.h"
#include "host/lib/midi_schedule.h"
#include "lv2/bundle_layout.h"
#include "tests/support/vst2_rendering.h"

namespace {

using vst2render::blockLengths;
using vst2render::demoInputs;
using vst2render::firstDifference;
using vst2render::Input;
using vst2render::kMaxBlock;
using vst2render::kRate;
using vst2render::kSeconds;
using vst2render::Rendering;

// Takes the same arguments as renderLv2, so a test can hand both sides one set of inputs and
// compare what comes back.
Rendering renderVst2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                     const std::vector<std::uint8_t>& bank, const std::vector<vsthost::TimedMidiEvent>& midi)
{
    return vst2render::renderVst2(VST2_MODULE, input, program, lengths, bank, midi);
}

// The LV2 way to the same sound: the program as its preset, the bank as
// state, MIDI in the input sequence.
Rendering renderLv2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                    const std::vector<std::uint8_t>& bank, const std::vector<vsthost::TimedMidiEvent>& midi)
{
    // Both channels start as zeros at the input's full length, so a failed load returns silence of
    // the right size after the EXPECT has recorded the failure. ASSERT can't be used here because
    // the function returns a value.
    Rendering out{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
    std::string error;
    // Each call loads its own instance, so no sound or program is carried over from an earlier
    // rendering.
    const std::unique_ptr<vsthost::Lv2Plugin> host = vsthost::Lv2Plugin::load(LV2_BUNDLE, error);
    EXPECT_TRUE(host) << error;
    if (!host) return out;
    host->prepare(kRate, static_cast<VstInt32>(kMaxBlock));
    host->setActive(true);
    // The preset is found by its URI, so the host may list presets in another order than the
    // program numbers. With no match the loop ends at programCount, which the check below reports.
    VstInt32 preset = 0;
    while (preset < host->programCount() && host->presetUri(preset) != lv2bundle::presetUri(program)) ++preset;
    EXPECT_LT(preset, host->programCount());
    host->setProgram(preset);
    if (!bank.empty()) {
        // As a host restores a session: the state, then the ports as saved.
        const std::int32_t current = program;
        // The program is stored as the four bytes of a 32-bit integer in the machine's own order.
        const auto* currentBytes = reinterpret_cast<const std::uint8_t*>(&current);
        const std::vector<vsthost::Lv2StateValue> values = {
            {lv2bundle::kStateBankKey, LV2_ATOM__Chunk, 0, bank},
            {lv2bundle::kStateProgramKey, LV2_ATOM__Int, 0, {currentBytes, currentBytes + 4}}};
        EXPECT_TRUE(host->restoreState(values, error)) << error;
    }
    vsthost::MidiSchedule schedule(midi);
    std::size_t start = 0;
    for (const std::uint32_t frames : lengths) {
        const auto count = static_cast<VstInt32>(frames);
        float* inputs[] = {const_cast<float*>(&input.left[start]), const_cast<float*>(&input.right[start])};
        float* outputs[] = {&out.left[start], &out.right[start]};
        // The block's events must be handed over before the block is processed. The schedule gets
        // the absolute start and the length to pick them by.
        host->processEvents(schedule.nextBlock(static_cast<std::int64_t>(start), count));
        host->processReplacing(inputs, outputs, count);
        start += frames;
    }
    return out;
}

// A length of 0 asks blockLengths for random lengths. Bank and MIDI are empty here, so renderLv2
// skips the restore and the preset alone sets the sound.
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
    // Each pair is a parameter index and its controller, so one move of controller 7 changes both
    // 3 and 8.
    return vst2render::bankWithLearnedControllers(VST2_MODULE, {{3, 7}, {6, 74}, {8, 7}});
}

TEST(Lv2Sound, MidiControllersAndProgramChangesActAtTheirSamplePositionAsInTheVst2Module)
{
    const std::vector<std::uint8_t> bank = bankWithLearnedControllers();
    // 432 bytes and 128 programs of 72 bytes make 9648. An empty bank would make renderLv2 skip
    // the restore.
    ASSERT_EQ(bank.size(), 9648u);
    // Positions are absolute frames: in blocks of 512, frame 777 is frame 265 of the second block.
    // Two events share frame 5000, so their order in the list counts too, and 40000 and 40001 are
    // neighbouring frames.
    const std::vector<vsthost::TimedMidiEvent> midi = {
        {100, {0xB0, 7, 20}},    {777, {0xB0, 74, 127}}, {5000, {0xC0, 3, 0}},  {5000, {0xB0, 7, 100}},
        {12345, {0xB1, 74, 0}}, {40000, {0xC0, 7, 0}},  {40001, {0xB0, 7, 64}}, {70000, {0xC0, 0, 0}},
    };
    const StereoSignal input = pluckedPhrase(kRate, kSeconds);
    for (const std::uint32_t length : {1u, 512u, 0u}) {
        const std::vector<std::uint32_t> lengths = blockLengths(input.frames(), length);
        // Both sides start on program 1, which renderLv2 also writes into the restored state.
        const Rendering vst2 = renderVst2(input, 1, lengths, bank, midi);
        const Rendering lv2 = renderLv2(input, 1, lengths, bank, midi);
        EXPECT_EQ(firstDifference(vst2, lv2), -1) << "blocks of " << length;
    }
}

}  // namespace
