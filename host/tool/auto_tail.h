// --tail auto: when a render's tail has rung out. The tail ends at the first
// of
//   - the tail the plug-in reports (a VST 2 module's effGetTailSize);
//   - a second of output below -90 dBFS;
//   - the output fallen back to what the plug-in makes from silence: a second
//     instance, set up alike and given the same MIDI events but silence for
//     input, runs beside the render, and once two half-second windows of the
//     output in a row are no louder (RMS, within 1 dB) than the same windows
//     of that instance, the input has left nothing more in the sound. An
//     effect that sounds on its own never falls quiet, but it does fall back;
//   - a minute.
// The reason goes into the report.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/lib/midi_schedule.h"

namespace vsthost::tool {

inline constexpr double kAutoTailLimitSeconds = 60.0;

class AutoTail {
public:
    // reference: the second instance, prepared, set up and switched on like
    // the rendered one; null for a plug-in that reports its tail (then only
    // the report and the quiet second count).
    AutoTail(std::unique_ptr<HostedPlugin> reference, VstInt32 maxFrames, BlockOptions options,
             std::vector<TimedMidiEvent> events, double rate, std::int64_t inputFrames);
    ~AutoTail();

    // The last frame the tail may reach: the reported tail or the minute.
    static std::int64_t lastFrame(std::optional<std::int64_t> reportedTail, double rate, std::int64_t inputFrames);

    // After each block of the render, whose output is in runner: runs the
    // reference through the same block and answers whether the tail ends
    // with this block.
    bool ended(BlockRunner& runner, std::int64_t blockStart, VstInt32 count);
    // Why the tail ended (after ended said so, or at lastFrame).
    std::string reason(std::optional<std::int64_t> reportedTail, std::int64_t tailFrames) const;

private:
    std::unique_ptr<HostedPlugin> reference;
    std::unique_ptr<BlockRunner> referenceRunner;
    MidiSchedule referenceEvents;
    double rate;
    std::int64_t inputFrames;
    std::int64_t quietFrames = 0;
    std::int64_t quietNeeded;
    std::int64_t windowFrames;
    std::int64_t windowFilled = 0;
    double windowEnergy = 0.0;           // the output's, this window
    double referenceWindowEnergy = 0.0;  // the reference's
    int fallenWindows = 0;
    double fallenLevel = 0.0;  // the reference's RMS where the output fell back
    enum class End { none, quiet, fellBack } end = End::none;
};

}  // namespace vsthost::tool
