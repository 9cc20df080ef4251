// Vexmora.clap sounds bit for bit as the VST 2 module does: the ten demo
// programs from silence and from the demo's two inputs at the block lengths
// a validator tries, with parameter events and MIDI at chosen frames (the
// VST 2 module split where a CLAP host's parameter event falls, as a VST 2
// host automating at that frame splits its block).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "edge/program_state.h"
#include "host/lib/block_runner.h"
#include "host/lib/clap_instance.h"
#include "host/lib/midi_schedule.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "tests/support/vst2_rendering.h"

namespace {

using vst2render::blockLengths;
using vst2render::demoInputs;
using vst2render::firstDifference;
using vst2render::Input;
using vst2render::kRate;
using vst2render::Rendering;

// The largest block a validator tries.
constexpr std::uint32_t kMaxBlock = 16384;

// What happens at a frame: a parameter change (index, value) or a MIDI message.
struct Change {
    std::uint32_t frame;
    int parameter;  // -1: MIDI
    float value;
    std::uint8_t midi[3];
};

std::vector<std::uint8_t> factoryBank()
{
    vsthost::PluginHost host;
    std::string error;
    vsthost::PluginInstance* instance = host.load(VST2_MODULE, error);
    if (!instance) return {};
    instance->open();
    return instance->chunk(false).bytes;
}

Rendering renderVst2(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                     const std::vector<Change>& changes)
{
    vsthost::PluginHost host;
    Rendering out{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
    vsthost::PluginInstance* instance = vst2render::startVst2(host, VST2_MODULE, program, {}, kMaxBlock);
    if (!instance) return out;
    vsthost::BlockRunner runner(*instance, kMaxBlock);
    std::size_t next = 0;
    std::uint32_t start = 0;
    const auto run = [&](std::uint32_t from, std::uint32_t to, std::size_t firstMidi, std::size_t lastMidi) {
        if (to <= from) return;
        std::vector<vsthost::TimedMidiEvent> midi;
        for (std::size_t i = firstMidi; i < lastMidi; ++i)
            if (changes[i].parameter < 0)
                midi.push_back({changes[i].frame - from, {changes[i].midi[0], changes[i].midi[1], changes[i].midi[2]}});
        vsthost::MidiSchedule schedule(midi);
        const auto count = static_cast<VstInt32>(to - from);
        std::memcpy(runner.input(0), &input.left[from], count * sizeof(float));
        std::memcpy(runner.input(1), &input.right[from], count * sizeof(float));
        // An event at the split itself, listed before the parameter change,
        // is due at the stretch's end (offset = its length), as it is in one
        // unsplit block; the schedule hands out offsets below the length it is given.
        runner.run(count, midi.empty() ? nullptr : schedule.nextBlock(0, count + 1));
        std::memcpy(&out.left[from], runner.output(0), count * sizeof(float));
        std::memcpy(&out.right[from], runner.output(1), count * sizeof(float));
    };
    for (const std::uint32_t frames : lengths) {
        const std::uint32_t end = start + frames;
        std::uint32_t from = start;
        std::size_t first = next;
        for (; next < changes.size() && changes[next].frame < end; ++next) {
            if (changes[next].parameter < 0) continue;
            run(from, changes[next].frame, first, next);
            from = changes[next].frame;
            first = next + 1;
            instance->setParameter(changes[next].parameter, changes[next].value);
        }
        run(from, end, first, next);
        start = end;
    }
    return out;
}

Rendering renderClap(const StereoSignal& input, int program, const std::vector<std::uint32_t>& lengths,
                     const std::vector<Change>& changes, const std::vector<std::uint8_t>& bank)
{
    Rendering out{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
    std::string error;
    const auto module = vsthost::ClapModule::load(CLAP_MODULE, error);
    EXPECT_NE(module, nullptr) << error;
    if (!module) return out;
    vsthost::ClapInstance instance(*module, module->descriptor(0)->id);
    EXPECT_TRUE(instance.ok());
    if (!instance.ok()) return out;
    // CLAP has no program list: the program comes as the state a host saved.
    EXPECT_TRUE(instance.loadState(encodeState(bank, program)));
    EXPECT_TRUE(instance.activate(kRate, 1, kMaxBlock));
    EXPECT_TRUE(instance.startProcessing());
    std::vector<float> left(kMaxBlock);
    std::vector<float> right(kMaxBlock);
    float* inputs[2] = {left.data(), right.data()};
    std::size_t next = 0;
    std::uint32_t start = 0;
    for (const std::uint32_t frames : lengths) {
        std::vector<vsthost::ClapEventBytes> events;
        for (; next < changes.size() && changes[next].frame < start + frames; ++next) {
            const Change& change = changes[next];
            const std::uint32_t time = change.frame - start;
            events.push_back(change.parameter < 0
                                 ? vsthost::clapMidiEvent(time, change.midi[0], change.midi[1], change.midi[2])
                                 : vsthost::clapParamEvent(time, static_cast<clap::Id>(change.parameter), change.value));
        }
        std::memcpy(left.data(), &input.left[start], frames * sizeof(float));
        std::memcpy(right.data(), &input.right[start], frames * sizeof(float));
        // In place, as the ports allow.
        instance.process(inputs, {2}, inputs, {2}, frames, events);
        std::memcpy(&out.left[start], left.data(), frames * sizeof(float));
        std::memcpy(&out.right[start], right.data(), frames * sizeof(float));
        instance.sent().clear();
        start += frames;
    }
    return out;
}

TEST(ClapSound, TheDemoProgramsSoundAsTheVst2ModuleAtEveryBlockLengthWithEventsAtTheirFrames)
{
    const std::vector<std::uint8_t> bank = factoryBank();
    ASSERT_EQ(bank.size(), 9648u);
    const std::vector<Input> inputs = demoInputs();
    // Volume and Delay take a value at a block's start, Tuning at its sample;
    // a program change and a note (ignored) between them.
    const std::vector<Change> changes = {
        {700, 8, 0.7f, {}},       {701, 0, 0.9f, {}},          {4000, -1, 0, {0xC0, 4, 0}},
        {4000, 6, 0.05f, {}},     {9000, -1, 0, {0x90, 60, 99}}, {20011, 11, 1.0f, {}},
        {20012, -1, 0, {0xB3, 7, 9}},
    };
    for (const std::uint32_t length : {1u, 10u, 17u, 256u, 1024u, 1536u, 2027u, 4096u, 16384u, 0u}) {
        for (const Input& input : inputs) {
            const std::vector<std::uint32_t> lengths = blockLengths(input.signal.frames(), length);
            for (int program = 0; program < 10; ++program) {
                const std::vector<Change>& chosen = program == 3 ? changes : std::vector<Change>{};
                const Rendering vst2 = renderVst2(input.signal, program, lengths, chosen);
                const Rendering clap = renderClap(input.signal, program, lengths, chosen, bank);
                EXPECT_EQ(firstDifference(vst2, clap), -1)
                    << "program " << program << ", " << input.name << ", blocks of " << length;
            }
        }
    }
}

}  // namespace
