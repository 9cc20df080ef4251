/*
 * Loads the VST 2 module into a fresh host and feeds it a signal block by block, so that tests can
 * compare the sound bit for bit. blockLengths cuts the signal into blocks, startVst2 brings the
 * module up, and renderVst2 copies each block in, runs it with its MIDI and copies the result out.
 * The lengths must add up to no more than the input's frames, and none may exceed kMaxBlock, the
 * size the runner is made for.
 */
#include "tests/support/vst2_rendering.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "demo/drum_loop.h"
#include "demo/plucked_phrase.h"
#include "host/lib/block_runner.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "tests/support/event_list.h"

namespace vst2render {

std::vector<std::uint32_t> blockLengths(std::size_t frames, std::uint32_t length)
{
    std::vector<std::uint32_t> lengths;
    // The fixed seed gives the same lengths on each call, so two renderings can be cut alike.
    std::mt19937 random(1234);
    std::uniform_int_distribution<std::uint32_t> any(1, kMaxBlock);
    for (std::size_t done = 0; done < frames;) {
        // The last block is cut to what is left: 10000 frames at length 4096 give 4096, 4096 and
        // 1808.
        const std::uint32_t next = std::min<std::size_t>(length ? length : any(random), frames - done);
        lengths.push_back(next);
        done += next;
    }
    return lengths;
}

vsthost::PluginInstance* startVst2(vsthost::PluginHost& host, const char* module, int program,
                                   const std::vector<std::uint8_t>& bank, std::uint32_t maxBlock)
{
    host.setRecording(false);
    std::string error;
    vsthost::PluginInstance* instance = host.load(module, error);
    EXPECT_NE(instance, nullptr) << error;
    // EXPECT_NE notes the failure but carries on, so null has to be caught here before the
    // instance is used.
    if (!instance) return nullptr;
    instance->open();
    instance->setSampleRate(static_cast<float>(kRate));
    instance->setBlockSize(static_cast<VstInt32>(maxBlock));
    // The bank goes in before the program, so that the requested program is the last choice made,
    // and both before the mains so that the first block already plays them.
    if (!bank.empty()) instance->setChunk(bank, false);
    instance->setProgram(program);
    instance->setMainsOn(true);
    return instance;
}

Rendering renderVst2(const char* module, const StereoSignal& input, int program,
                     const std::vector<std::uint32_t>& lengths, const std::vector<std::uint8_t>& bank,
                     const std::vector<vsthost::TimedMidiEvent>& midi, MidiTiming timing)
{
    vsthost::PluginHost host;
    Rendering out{std::vector<float>(input.frames()), std::vector<float>(input.frames())};
    vsthost::PluginInstance* instance = startVst2(host, module, program, bank, kMaxBlock);
    // A failed load still gives full-length silent channels.
    if (!instance) return out;
    vsthost::BlockRunner runner(*instance, kMaxBlock);
    vsthost::MidiSchedule schedule(midi);
    std::size_t start = 0;
    std::size_t next = 0;
    for (const std::uint32_t frames : lengths) {
        const auto count = static_cast<VstInt32>(frames);
        std::memcpy(runner.input(0), &input.left[start], frames * sizeof(float));
        std::memcpy(runner.input(1), &input.right[start], frames * sizeof(float));
        EventList acting;
        // next never goes back, so midi must be sorted by frame. In a block starting at 4096, an
        // event at frame 4100 gets offset 4100 - 4096 + 1 = 5.
        for (; timing == MidiTiming::kActingAtTheFrame && next < midi.size() &&
               midi[next].frame < static_cast<std::int64_t>(start + frames);
             ++next) {
            const auto& bytes = midi[next].bytes;
            acting.midi(static_cast<VstInt32>(midi[next].frame - std::int64_t(start)) + 1, bytes[0], bytes[1], bytes[2]);
        }
        const VstEvents* events = timing == MidiTiming::kActingAtTheFrame ? acting.events()
                                  : midi.empty() ? nullptr
                                                 : schedule.nextBlock(static_cast<std::int64_t>(start), count);
        runner.run(count, events);
        std::memcpy(&out.left[start], runner.output(0), frames * sizeof(float));
        std::memcpy(&out.right[start], runner.output(1), frames * sizeof(float));
        start += frames;
    }
    return out;
}

// Each pair overwrites four bytes in a copy of the chunk: parameter 2 lands at 2 * 36 + 8 = 80.
// The parameter must lie inside the bank. The result is empty if the module does not load.
std::vector<std::uint8_t> bankWithLearnedControllers(const char* module,
                                                     const std::vector<std::pair<int, std::int32_t>>& learned)
{
    vsthost::PluginHost host;
    std::string error;
    vsthost::PluginInstance* instance = host.load(module, error);
    if (!instance) return {};
    instance->open();
    std::vector<std::uint8_t> bank = instance->chunk(false).bytes;
    for (const auto& [parameter, controller] : learned) {
        // The record's controller field sits 8 bytes into its 36 bytes.
        std::memcpy(&bank[static_cast<std::size_t>(parameter) * 36 + 8], &controller, sizeof controller);
    }
    return bank;
}

// Comparing bytes tells 0.0 from -0.0 and finds equal NaNs equal. b must be at least as long as a.
long firstDifference(const Rendering& a, const Rendering& b)
{
    for (std::size_t frame = 0; frame < a.left.size(); ++frame)
        if (std::memcmp(&a.left[frame], &b.left[frame], sizeof(float)) != 0 ||
            std::memcmp(&a.right[frame], &b.right[frame], sizeof(float)) != 0)
            return static_cast<long>(frame);
    return -1;
}

std::vector<Input> demoInputs()
{
    return {{"silence", StereoSignal(kRate, kSeconds)},
            {"pluck", pluckedPhrase(kRate, kSeconds)},
            {"drums", drumLoop(kRate, kSeconds)}};
}

}  // namespace vst2render
