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

#include "demo/drum_loop.h"
#include "demo/plucked_phrase.h"
#include "host/lib/block_runner.h"
#include "host/lib/midi_schedule.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "tests/support/stereo_rendering.h"
#include "lv2/bundle_layout.h"
#include "lv2/atom/atom.h"
#include "lv2_test_host.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kSeconds = 2.0;
constexpr std::uint32_t kMaxBlock = 4096;

// Block lengths to cover `frames`: a fixed length, or (length 0) a repeatable
// random walk through 1..kMaxBlock as a host splitting at automation points makes.
std::vector<std::uint32_t> blockLengths(std::size_t frames, std::uint32_t length)
{
    std::vector<std::uint32_t> lengths;
    std::mt19937 random(1234);
    std::uniform_int_distribution<std::uint32_t> any(1, kMaxBlock);
    for (std::size_t done = 0; done < frames;) {
        const std::uint32_t next = std::min<std::size_t>(length ? length : any(random), frames - done);
        lengths.push_back(next);
        done += next;
    }
    return lengths;
}

Rendering renderVst2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                     const std::vector<std::uint8_t>& bank, const std::vector<vsthost::TimedMidiEvent>& midi)
{
    vsthost::PluginHost host;
    host.setRecording(false);
    std::string error;
    vsthost::PluginInstance* instance = host.load(VST2_MODULE, error);
    EXPECT_NE(instance, nullptr) << error;
    Rendering out(input.frames());
    if (!instance) return out;
    instance->open();
    instance->setSampleRate(static_cast<float>(kRate));
    instance->setBlockSize(kMaxBlock);
    if (!bank.empty()) instance->setChunk(bank, false);
    instance->setProgram(program);
    instance->setMainsOn(true);
    vsthost::BlockRunner runner(*instance, kMaxBlock);
    vsthost::MidiSchedule schedule(midi);
    std::size_t start = 0;
    for (const std::uint32_t frames : lengths) {
        const auto count = static_cast<VstInt32>(frames);
        std::memcpy(runner.input(0), &input.left[start], frames * sizeof(float));
        std::memcpy(runner.input(1), &input.right[start], frames * sizeof(float));
        runner.run(count, midi.empty() ? nullptr : schedule.nextBlock(static_cast<std::int64_t>(start), count));
        std::memcpy(&out.left[start], runner.output(0), frames * sizeof(float));
        std::memcpy(&out.right[start], runner.output(1), frames * sizeof(float));
        start += frames;
    }
    return out;
}

// The LV2 way to the same sound: the program as its preset (port values
// only), the bank as state, MIDI in the input sequence.
Rendering renderLv2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                    const std::vector<std::uint8_t>& bank, const std::vector<vsthost::TimedMidiEvent>& midi)
{
    lv2test::Lv2TestHost host(LV2_BUNDLE, lv2bundle::kPluginUri, kRate, kMaxBlock);
    EXPECT_TRUE(host.usable());
    Rendering out(input.frames());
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

struct Input {
    const char* name;
    StereoSignal signal;
};

std::vector<Input> demoInputs()
{
    return {{"silence", StereoSignal(kRate, kSeconds)},
            {"pluck", pluckedPhrase(kRate, kSeconds)},
            {"drums", drumLoop(kRate, kSeconds)}};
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
    vsthost::PluginHost host;
    std::string error;
    vsthost::PluginInstance* instance = host.load(VST2_MODULE, error);
    if (!instance) return {};
    instance->open();
    std::vector<std::uint8_t> bank = instance->chunk(false).bytes;
    const auto learn = [&](int parameter, std::int32_t controller) {
        // The record's controller field sits 8 bytes into its 36 bytes.
        std::memcpy(&bank[static_cast<std::size_t>(parameter) * 36 + 8], &controller, sizeof controller);
    };
    learn(3, 7);
    learn(6, 74);
    learn(8, 7);
    return bank;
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
