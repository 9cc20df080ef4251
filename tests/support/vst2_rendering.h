// The VST 2 module's sound, as other builds' tests compare theirs with it:
// one of the demo's inputs through a program, over given block lengths, with
// MIDI at sample positions, rendered by our host library.
#pragma once

#include <cstdint>
#include <vector>

#include "demo/stereo_signal.h"
#include "host/lib/midi_schedule.h"

namespace vsthost {
class PluginHost;
class PluginInstance;
}  // namespace vsthost

namespace vst2render {

inline constexpr double kRate = 44100.0;
inline constexpr double kSeconds = 2.0;
inline constexpr std::uint32_t kMaxBlock = 4096;

struct Rendering {
    std::vector<float> left;
    std::vector<float> right;
};

// Block lengths to cover frames: a fixed length, or (length 0) a repeatable
// random walk through 1..kMaxBlock as a host splitting at automation points makes.
std::vector<std::uint32_t> blockLengths(std::size_t frames, std::uint32_t length);

// How an event's frame becomes its offset in the block: as a host has it
// (the frame's offset, which the effect delivers a sample early unless it
// is 0), or so that the event acts on the very frame (one more: the offset
// of the frame's sample as the effect counts it).
enum class MidiTiming { kHostOffsets, kActingAtTheFrame };

// The module at module loaded into host and switched on at kRate for blocks
// of up to maxBlock frames: bank (empty for the module's own) loaded as a bank
// chunk, then program chosen. Null, and the test failed, when it does not load.
vsthost::PluginInstance* startVst2(vsthost::PluginHost& host, const char* module, int program,
                                   const std::vector<std::uint8_t>& bank, std::uint32_t maxBlock);

// The module at module: bank (empty for the module's own) loaded as a bank
// chunk, then program chosen, then the blocks with the MIDI in them.
Rendering renderVst2(const char* module, const StereoSignal& input, int program,
                     const std::vector<std::uint32_t>& lengths, const std::vector<std::uint8_t>& bank,
                     const std::vector<vsthost::TimedMidiEvent>& midi, MidiTiming timing = MidiTiming::kHostOffsets);

// A fresh module's bank chunk with controllers learned: (parameter, controller) pairs.
std::vector<std::uint8_t> bankWithLearnedControllers(const char* module,
                                                     const std::vector<std::pair<int, std::int32_t>>& learned);

// The first frame where two renderings differ in any bit, or -1.
long firstDifference(const Rendering& a, const Rendering& b);

struct Input {
    const char* name;
    StereoSignal signal;
};
// Silence, the plucked phrase and the drum loop, kSeconds each.
std::vector<Input> demoInputs();

}  // namespace vst2render
