// render MODULE -o OUT.wav ...: runs a sound file, or silence, through the
// module block by block, with MIDI events at their frames, into a WAV file,
// and reports the output's levels.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/lib/midi_text.h"
#include "host/lib/standard_midi_file.h"
#include "host/lib/wav_file.h"
#include "host/tool/commands.h"
#include "host/tool/file_bytes.h"
#include "host/tool/progress_bar.h"

namespace vsthost::tool {

namespace {

constexpr double kDefaultRate = 44100.0;
constexpr VstInt32 kDefaultBlock = 512;
constexpr VstInt32 kLargestBlock = 1 << 20;

struct RenderOptions {
    std::string modulePath;
    std::string outputPath;
    std::string inputPath;
    std::optional<double> silenceSeconds;
    std::optional<double> rate;
    VstInt32 block = kDefaultBlock;
    std::optional<VstInt32> program;
    std::vector<std::pair<VstInt32, float>> parameters;
    std::string midiTextPath;
    std::string midiFilePath;
    BlockOptions blockOptions;
    SampleFormat format = SampleFormat::float32;
};

RenderOptions parseOptions(Arguments& arguments)
{
    RenderOptions options;
    options.modulePath = arguments.next("MODULE");
    while (!arguments.empty()) {
        const std::string option = arguments.next("an option");
        if (option == "-o") {
            options.outputPath = arguments.valueOf(option);
        } else if (option == "-i") {
            options.inputPath = arguments.valueOf(option);
        } else if (option == "--silence") {
            options.silenceSeconds = parseReal(arguments.valueOf(option), "seconds", 0.0, 86400.0);
        } else if (option == "--rate") {
            options.rate = parseReal(arguments.valueOf(option), "sample rate", 1.0, 1e6);
        } else if (option == "--block") {
            options.block =
                static_cast<VstInt32>(parseInteger(arguments.valueOf(option), "block size", 1, kLargestBlock));
        } else if (option == "--program") {
            options.program = static_cast<VstInt32>(parseInteger(arguments.valueOf(option), "program", 0, 0x7FFFFFFF));
        } else if (option == "--param") {
            const std::string pair = arguments.valueOf(option);
            const auto equals = pair.find('=');
            if (equals == std::string::npos) throw UsageError("--param wants INDEX=VALUE, not \"" + pair + "\"");
            const auto index = parseInteger(pair.substr(0, equals), "parameter index", 0, 0x7FFFFFFF);
            const double value = parseReal(pair.substr(equals + 1), "parameter value",
                                           -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
            options.parameters.emplace_back(static_cast<VstInt32>(index), static_cast<float>(value));
        } else if (option == "--midi") {
            options.midiTextPath = arguments.valueOf(option);
        } else if (option == "--smf") {
            options.midiFilePath = arguments.valueOf(option);
        } else if (option == "--accumulate") {
            options.blockOptions.accumulate = true;
        } else if (option == "--in-place") {
            options.blockOptions.inPlace = true;
        } else if (option == "--format") {
            const std::string format = arguments.valueOf(option);
            if (format == "float")
                options.format = SampleFormat::float32;
            else if (format == "pcm24")
                options.format = SampleFormat::pcm24;
            else
                throw UsageError("--format is float or pcm24, not \"" + format + "\"");
        } else {
            throw UsageError("unknown option \"" + option + "\"");
        }
    }
    if (options.outputPath.empty()) throw UsageError("render needs -o OUT.wav");
    if (options.inputPath.empty() == !options.silenceSeconds)
        throw UsageError("give one of -i IN.wav and --silence SECONDS");
    if (!options.midiTextPath.empty() && !options.midiFilePath.empty())
        throw UsageError("give one of --midi and --smf");
    return options;
}

std::vector<TimedMidiEvent> readEvents(const RenderOptions& options, double rate)
{
    if (!options.midiTextPath.empty()) {
        const std::vector<std::uint8_t> bytes = readFileBytes(options.midiTextPath);
        MidiTextResult result = parseMidiText(std::string(bytes.begin(), bytes.end()));
        if (!result.error.empty()) throw ToolError(options.midiTextPath + ": " + result.error);
        return std::move(result.events);
    }
    if (!options.midiFilePath.empty()) {
        MidiFileResult result = readStandardMidiFile(readFileBytes(options.midiFilePath), rate);
        if (!result.error.empty()) throw ToolError(options.midiFilePath + ": " + result.error);
        return std::move(result.events);
    }
    return {};
}

// Peak and RMS of the finite samples, and a count of the others.
struct Levels {
    double peak = 0.0;
    double sumOfSquares = 0.0;
    std::int64_t samples = 0;
    std::int64_t nonFinite = 0;

    void add(const float* data, VstInt32 frames)
    {
        for (VstInt32 i = 0; i < frames; ++i) {
            const double value = data[i];
            ++samples;
            if (!std::isfinite(value)) {
                ++nonFinite;
                continue;
            }
            peak = std::max(peak, std::fabs(value));
            sumOfSquares += value * value;
        }
    }
};

// A mono file feeds every input; otherwise channel c feeds input c, and
// inputs without a channel (or without a file) get silence.
void fillInputs(BlockRunner& runner, const AudioData& input, std::int64_t start, VstInt32 count)
{
    for (VstInt32 c = 0; c < runner.inputCount(); ++c) {
        float* destination = runner.input(c);
        const std::size_t source = input.channels.size() == 1 ? 0 : static_cast<std::size_t>(c);
        if (source < input.channels.size())
            std::copy_n(input.channels[source].begin() + start, count, destination);
        else
            std::fill_n(destination, count, 0.0f);
    }
}

}  // namespace

int runRender(Arguments& arguments)
{
    const RenderOptions options = parseOptions(arguments);

    AudioData input;
    if (!options.inputPath.empty()) {
        std::string error;
        if (!readAudioFile(options.inputPath, input, error)) throw ToolError(error);
        if (options.rate && *options.rate != input.sampleRate)
            throw ToolError(options.inputPath + " is at " + std::to_string(input.sampleRate) +
                            " Hz, not at the --rate given");
    }
    const double rate = options.inputPath.empty() ? options.rate.value_or(kDefaultRate) : input.sampleRate;
    const std::int64_t frames =
        options.inputPath.empty() ? std::llround(*options.silenceSeconds * rate) : input.frames();
    MidiSchedule schedule(readEvents(options, rate));

    PluginHost host;
    PluginInstance& instance = loadModule(host, options.modulePath);
    instance.open();
    instance.setSampleRate(static_cast<float>(rate));
    instance.setBlockSize(options.block);
    if (options.program) instance.setProgram(*options.program);
    for (const auto& [index, value] : options.parameters) instance.setParameter(index, value);
    instance.setMainsOn(true);

    BlockRunner runner(instance, options.block, options.blockOptions);
    if (runner.outputCount() == 0) throw ToolError("the module has no outputs");
    WavWriter writer;
    std::string error;
    if (!writer.open(options.outputPath, rate, runner.outputCount(), options.format, error)) throw ToolError(error);

    const VstInt32 channels = runner.outputCount();
    std::vector<const float*> outputs(static_cast<std::size_t>(channels));
    Levels levels;
    std::int64_t delivered = 0;
    {
        ProgressBar progress(frames);
        for (std::int64_t start = 0; start < frames; start += options.block) {
            const auto count = static_cast<VstInt32>(std::min<std::int64_t>(options.block, frames - start));
            fillInputs(runner, input, start, count);
            const VstEvents* events = schedule.nextBlock(start, count);
            delivered += events->numEvents;
            const bool ran = runner.run(count, events);
            if (!ran)
                throw ToolError(options.blockOptions.accumulate ? "the module has no accumulating process entry point"
                                                                : "the module has no processReplacing entry point");
            for (VstInt32 c = 0; c < channels; ++c) {
                outputs[static_cast<std::size_t>(c)] = runner.output(c);
                levels.add(runner.output(c), count);
            }
            if (!writer.write(outputs.data(), count, error)) throw ToolError(error);
            progress.update(start + count);
        }
    }
    instance.setMainsOn(false);
    host.unload(&instance);
    if (!writer.close(error)) throw ToolError(error);

    const double rms = levels.samples > levels.nonFinite
                           ? std::sqrt(levels.sumOfSquares / static_cast<double>(levels.samples - levels.nonFinite))
                           : 0.0;
    std::printf("frames: %lld\n", static_cast<long long>(frames));
    std::printf("rate: %.0f\n", rate);
    std::printf("channels: %d\n", channels);
    std::printf("midi_events_delivered: %lld\n", static_cast<long long>(delivered));
    std::printf("peak: %.9g\n", levels.peak);
    std::printf("rms: %.9g\n", rms);
    std::printf("non_finite_samples: %lld\n", static_cast<long long>(levels.nonFinite));
    return 0;
}

}  // namespace vsthost::tool
