/*
 * Sets up the command-line options that bench and digest share, and supplies the pieces their
 * block loops are built from. The options fill a StreamOptions, from which prepareStream
 * configures an instance and framesFor gets the stream's length. For each block, StreamInput::fill
 * writes the runners' inputs and runReplacing then processes them, so the fill has to come first.
 * Noise generators keep their state between blocks, which makes the signal continuous.
 */
#include "host/tool/stream_commands.h"

#include <algorithm>
#include <cmath>

#include "host/lib/midi_text.h"
#include "host/tool/command_line.h"
#include "host/tool/file_argument.h"
#include "host/tool/file_bytes.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// The options are bound by reference, so `options` must outlive the parsing of `command`.
// allowInstances separates the two commands: true adds --instances, false adds parameter points
// and --midi instead.
void defineStreamOptions(CLI::App& command, StreamOptions& options, bool allowInstances)
{
    addModuleArgument(command, options.modulePath);
    if (allowInstances)
        command.add_option("--instances", options.instances, "instances run side by side")
            ->type_name("N")
            ->capture_default_str()
            ->check(CLI::Range(1, 1024));
    command.add_option("--block", options.block, "frames a block")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(1, 1 << 20));
    command.add_option("--seconds", options.seconds, "seconds of audio")
        ->type_name("SECONDS")
        ->capture_default_str()
        ->check(finiteRange(0.001, 86400.0));
    command.add_option("--rate", options.rate, "sample rate in Hz")
        ->type_name("HZ")
        ->capture_default_str()
        ->check(finiteRange(1.0, 1e6));
    command.add_option("--input", options.input, "what goes in: silence, or white noise at -12 dBFS from a fixed seed")
        ->type_name("KIND")
        ->capture_default_str()
        ->check(CLI::IsMember({"silence", "noise"}));
    addProgramOption(command, options.settings.program);
    addParameterOption(command, options.settings.parameters);
    if (!allowInstances) addParameterPointOption(command, options.settings.points);
    if (!allowInstances)
        command
            .add_option("--midi", options.midiTextPath,
                        "MIDI events at their frames, from a text list (as for render: FRAME cc|pc|on|off|raw ...)")
            ->type_name("EVENTS.txt")
            ->transform(toFileArgument);
}

}  // namespace

void defineBenchCommand(CLI::App& command, StreamOptions& options) { defineStreamOptions(command, options, true); }
void defineDigestCommand(CLI::App& command, StreamOptions& options) { defineStreamOptions(command, options, false); }

void NoiseSource::fill(float* samples, VstInt32 count)
{
    for (VstInt32 i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which is what keeps the sequence the same
        // everywhere.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly, so only the upper 24 are used; a float
        // holds them exactly. The result lies in [-0.25, 0.25): 0 gives -0.25, and 8388608 gives
        // 0.
        samples[i] = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
    }
}

StreamInput::StreamInput(const StreamOptions& options, VstInt32 channels)
    : noise(options.input == "noise"), block(static_cast<std::size_t>(options.block))
{
    // Seeds start at 1 and differ by channel, so channels don't carry identical noise.
    for (VstInt32 c = 0; c < channels; ++c) sources.emplace_back(static_cast<std::uint32_t>(c + 1));
}

// `frames` must not exceed options.block, the size of the scratch block. Each channel is generated
// once and copied, so all runners hear the same samples; a runner with fewer inputs skips the
// surplus channels.
void StreamInput::fill(std::span<BlockRunner* const> runners, VstInt32 frames)
{
    for (std::size_t c = 0; c < sources.size(); ++c) {
        if (noise)
            sources[c].fill(block.data(), frames);
        else
            std::fill_n(block.data(), frames, 0.0f);
        for (BlockRunner* runner : runners)
            if (static_cast<VstInt32>(c) < runner->inputCount())
                std::copy_n(block.data(), frames, runner->input(static_cast<VstInt32>(c)));
    }
}

void runReplacing(BlockRunner& runner, VstInt32 frames, const VstEvents* events)
{
    if (!runner.run(frames, events)) throw ToolError("the module has no processReplacing entry point");
}

void prepareStream(HostedPlugin& plugin, const StreamOptions& options)
{
    prepareOrFail(plugin, options.rate, options.block);
    applySettings(plugin, options.settings);
    plugin.setActive(true);
}

std::vector<TimedMidiEvent> readMidiTextFile(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = readFileBytes(path, kLargestMidiFile, "MIDI event list");
    MidiTextResult result = parseMidiText(std::string(bytes.begin(), bytes.end()));
    if (!result.error.empty()) throw ToolError(path + ": " + result.error);
    return std::move(result.events);
}

std::int64_t framesFor(const StreamOptions& options, double seconds)
{
    // At 1 Hz, 0.001 seconds rounds to 0 frames and is raised to 1.
    return std::max<std::int64_t>(1, std::llround(seconds * options.rate));
}

}  // namespace vsthost::tool
