/*
 * Runs a sound file or a length of silence, with optional MIDI events, through a plug-in into a
 * sound file, then reports levels and counts. planRender settles formats and lengths from the
 * options and the input, before the module is loaded. runRender then loads and sets up the module,
 * chooses the tail's limit and opens the writer, and renderBlocks carries each block from the
 * input through the runner to the writer. RenderPlan and RenderResult take the figures from one
 * stage to the next. Failures found while rendering go through one callback that abandons the
 * output before it throws.
 */
#include "host/tool/render_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/lib/standard_midi_file.h"
#include "host/lib/wav_file.h"
#include "host/tool/auto_tail.h"
#include "host/tool/command_line.h"
#include "host/tool/file_argument.h"
#include "host/tool/file_bytes.h"
#include "host/tool/progress_bar.h"
#include "host/tool/stream_commands.h"
#include "host/tool/tool_errors.h"
#include "host/tool/tool_messages.h"

namespace vsthost::tool {

namespace {

// For --silence without --rate; a sound file brings its own rate.
constexpr double kDefaultRate = 44100.0;
// 1048576 frames, the most --block accepts, which keeps a block's frame count well within
// VstInt32.
constexpr VstInt32 kLargestBlock = 1 << 20;
constexpr double kLongestTailSeconds = 3600.0;

#if defined(_WIN32)
// A macro and not a constant, so that it joins the string literals around it in kFooter at compile
// time.
#define VEXMORA_OUTPUT_TYPES ".wav (RF64 beyond 4 GiB; this build reads and writes WAV files only)"
#else
#define VEXMORA_OUTPUT_TYPES ".wav (RF64 beyond 4 GiB), .flac or .aiff"
#endif

const char kFooter[] =
    "The output is as long as the input unless --tail adds silence after it, for the module to ring out.\n"
    "The output's type follows its extension: " VEXMORA_OUTPUT_TYPES "; \"-o -\" writes\n"
    "WAV to standard output and the report to standard error. The output keeps the input's sample format\n"
    "(float for --silence; pcm24 where FLAC cannot hold it) unless --format says otherwise. Integer formats\n"
    "clip beyond full scale, with a warning that counts the clipped samples; pcm16 is dithered.\n"
    "A mono input feeds every input of the module; otherwise channel N feeds input N, and the tool says\n"
    "on standard error how an input of other than the module's channel count was mapped.\n"
    "\n"
    "MIDI event lists have one event a line (channels 1 to 16, '#' starts a comment):\n"
    "  FRAME cc CHANNEL CONTROLLER VALUE    FRAME pc CHANNEL PROGRAM\n"
    "  FRAME on CHANNEL KEY VELOCITY        FRAME off CHANNEL KEY VELOCITY\n"
    "  FRAME raw HH [HH [HH]]               (bytes in hexadecimal)";

// A CLI11 validator: an empty result accepts the text, any other is the error to show. "auto" and
// "2.5" pass, while "2.5s" fails at *end, "nan" at isfinite and "-1" at the range. planRender
// relies on this when it converts the text.
std::string checkTail(const std::string& text)
{
    if (text == "auto") return "";
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != 0 || !std::isfinite(seconds) || seconds < 0.0 || seconds > kLongestTailSeconds)
        return "--tail is auto or seconds from 0 to " + std::to_string(static_cast<int>(kLongestTailSeconds)) +
               ", not \"" + text + "\"";
    return "";
}

// The input's own format by default, as far as the output's type holds it.
SampleFormat sampleFormatFor(const RenderOptions& options, FileType type, SampleFormat inputFormat)
{
    // Without --format, a float input written to .flac becomes pcm24.
    if (options.format.empty()) return fileTypeHolds(type, inputFormat) ? inputFormat : SampleFormat::pcm24;
    // The option's IsMember check lets four names through, so what is left for the last branch is
    // "float".
    const SampleFormat format = options.format == "pcm16"   ? SampleFormat::pcm16
                                : options.format == "pcm24" ? SampleFormat::pcm24
                                : options.format == "pcm32" ? SampleFormat::pcm32
                                                            : SampleFormat::float32;
    // A format asked for by name is refused when the type cannot hold it, where the default above
    // gives way to pcm24.
    if (!fileTypeHolds(type, format))
        throw UsageError("a FLAC file holds pcm16 or pcm24, not --format " + options.format);
    return format;
}

// At most one of the two paths is set, as the options exclude each other. Only the MIDI file needs
// the rate: its events are timed in ticks, which have to become frames, while the text list counts
// frames already.
std::vector<TimedMidiEvent> readEvents(const RenderOptions& options, double rate)
{
    if (!options.midiTextPath.empty()) return readMidiTextFile(options.midiTextPath);
    if (!options.midiFilePath.empty()) {
        MidiFileResult result = readStandardMidiFile(
            readFileBytes(options.midiFilePath, kLargestMidiFile, "Standard MIDI File"), rate);
        if (!result.error.empty()) throw ToolError(options.midiFilePath + ": " + result.error);
        return std::move(result.events);
    }
    return {};
}

const char* formatName(SampleFormat format)
{
    // There is no default case, so that compilers which check switches over enums can point out a
    // format added later; float32 leaves by the return at the end.
    switch (format) {
    case SampleFormat::pcm16: return "pcm16";
    case SampleFormat::pcm24: return "pcm24";
    case SampleFormat::pcm32: return "pcm32";
    case SampleFormat::float32: break;
    }
    return "float";
}

std::string decibels(double level)
{
    // The logarithm of 0 is not finite, so silence gets its text here. A level of 1.0 gives
    // "+0.00" and 0.5 gives "-6.02".
    if (level <= 0.0) return "-inf";
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", 20.0 * std::log10(level));
    return text;
}

// A mono file feeds every input; otherwise channel c feeds input c. Inputs
// without a channel, and every frame after the input's end, get silence.
void fillInputs(BlockRunner& runner, const AudioData& input, std::int64_t start, VstInt32 count)
{
    // How many frames of this block the input still covers. With 1000 input frames, a block of 512
    // from frame 768 gets 232 of them and 280 of silence. The lower bound keeps the count from
    // going negative in the tail.
    const std::int64_t available = std::clamp<std::int64_t>(input.frames() - start, 0, count);
    for (VstInt32 c = 0; c < runner.inputCount(); ++c) {
        float* destination = runner.input(c);
        const std::size_t source = input.channels.size() == 1 ? 0 : static_cast<std::size_t>(c);
        std::int64_t copied = 0;
        // False for each module input beyond the file's channels, and for all of them with
        // --silence, where the input has no channels; the fill below then covers the whole block.
        if (source < input.channels.size()) {
            std::copy_n(input.channels[source].begin() + start, available, destination);
            copied = available;
        }
        // The runner's buffers are used again for each block, so frames left unfilled would feed
        // old samples to the module.
        std::fill(destination + copied, destination + count, 0.0f);
    }
}

// How the input's channels meet the module's inputs, when they do not pair off.
std::string channelMapping(std::size_t channels, VstInt32 inputs)
{
    const auto count = static_cast<std::size_t>(inputs);
    // Channels and inputs are counted from 1 in these messages, with the singular for a range of
    // one: "channel 3", but "channels 3 to 6".
    const auto some = [](const char* one, std::size_t from, std::size_t to) {
        return from == to ? std::string(one) + " " + std::to_string(from)
                          : std::string(one) + "s " + std::to_string(from) + " to " + std::to_string(to);
    };
    // Silence, equal counts and a module without inputs need no note.
    if (channels == 0 || channels == count || count == 0) return "";
    if (channels == 1) return "the mono input feeds all " + std::to_string(count) + " inputs of the module";
    // Six channels into two inputs read: channels 1 to 2 feed the module's inputs; channels 3 to 6
    // are left out.
    if (channels > count)
        return "the input's " + some("channel", 1, count) + " feed the module's inputs; " +
               some("channel", count + 1, channels) + (channels == count + 1 ? " is" : " are") + " left out";
    // Two channels into four inputs read: the input's 2 channels feed the module's inputs 1 to 2;
    // inputs 3 to 4 get silence.
    return "the input's " + std::to_string(channels) + " channels feed the module's " + some("input", 1, channels) +
           "; " + some("input", channels + 1, count) + (channels + 1 == count ? " gets" : " get") + " silence";
}

}  // namespace

void defineRenderCommand(CLI::App& command, RenderOptions& options)
{
    addModuleArgument(command, options.modulePath);
    command.add_option("-o,--output", options.outputPath, "the output file, or - for standard output")
        ->required()
        ->type_name("OUT")
        ->transform(toFileArgument);
    CLI::Option* input = command.add_option("-i,--input", options.inputPath, "the input sound file")
                                ->type_name("IN")
                                ->transform(toFileArgument);
    // The range includes 0, because planRender takes any value from 0 up as a sign that the option
    // was given.
    CLI::Option* silence =
        command.add_option("--silence", options.silenceSeconds, "render this many seconds of silence")
            ->check(finiteRange(0.0, 86400.0))
            ->type_name("SECONDS");
    // This rules out both at once; planRender catches the case of neither.
    input->excludes(silence);
    // planRender takes a rate above 0 as given, which the lower bound of 1 fits.
    command.add_option("--rate", options.rate, "sample rate in Hz for --silence (default 44100)")
        ->type_name("HZ")
        ->check(finiteRange(1.0, 1e6));
    command.add_option("--block", options.block, "frames a block")
        ->type_name("N")
        ->capture_default_str()
        ->check(CLI::Range(1, kLargestBlock));
    addProgramOption(command, options.settings.program);
    addParameterOption(command, options.settings.parameters);
    addParameterPointOption(command, options.settings.points);
    CLI::Option* midi = command.add_option("--midi", options.midiTextPath, "MIDI events from a text list (see below)")
                            ->type_name("EVENTS.txt")
                            ->transform(toFileArgument);
    CLI::Option* smf = command.add_option("--smf", options.midiFilePath, "MIDI events from a Standard MIDI File")
                           ->type_name("FILE.mid")
                           ->transform(toFileArgument);
    midi->excludes(smf);
    command.add_flag("--accumulate", options.blockOptions.accumulate,
                     "call the old accumulating process entry point, which adds the output to what the buffers hold "
                     "(silence here), instead of processReplacing");
    command.add_flag("--in-place", options.blockOptions.inPlace, "hand the module one buffer for input and output");
    command
        .add_option("--format", options.format,
                    "sample format (default: the input's; float for --silence; pcm24 where FLAC cannot hold it)")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"pcm16", "pcm24", "pcm32", "float"}));
    command
        .add_option("--tail", options.tail,
                    "go on with silence after the input: SECONDS, or auto to stop where the sound has rung out: "
                    "at the tail the plug-in reports, after a second below -90 dBFS, or once the output is back to "
                    "what the plug-in makes from silence (at most 60 seconds)")
        ->type_name("SECONDS|auto")
        ->check(checkTail, "");
    // CommandSet::add reads this footer back and appends the one common to all commands, so it has
    // to be set within this call.
    command.footer(kFooter);
}

namespace {

// What the command line and the input settle before any module is loaded.
struct RenderPlan {
    AudioData input;
    // Starts from the output's extension; runRender turns wav into rf64 when the longest possible
    // render would not fit a plain file.
    FileType type = FileType::wav;
    SampleFormat format = SampleFormat::float32;
    double rate = kDefaultRate;
    std::int64_t inputFrames = 0;
    // With --tail auto this equals inputFrames until runRender has asked the plug-in and replaces
    // it.
    std::int64_t lastFrame = 0;  // the input and the longest tail
    bool autoTail = false;
    // Empty when the plug-in reports no tail, which makes runRender load a second instance for
    // comparison.
    std::optional<std::int64_t> reportedTail;  // with autoTail, what the plug-in says
};

// What a render found, for its report.
struct RenderResult {
    Levels levels;
    // Also the start of the next block while the loop runs.
    std::int64_t frames = 0;
    std::int64_t delivered = 0;  // MIDI events
    std::string tailEnd;         // with --tail auto, why the tail ended where it did
};

// Mistakes in the command line throw UsageError and trouble with the input file throws ToolError,
// which main turns into different exit codes.
RenderPlan planRender(const RenderOptions& options)
{
    RenderPlan plan;
    const bool fromSilence = options.silenceSeconds >= 0.0;
    if (options.inputPath.empty() && !fromSilence) throw UsageError("give -i IN or --silence SECONDS");
    // Checked before the input is read, so that a wrong extension shows at once and not after a
    // long file has been loaded.
    const std::optional<FileType> requestedType = fileTypeForPath(options.outputPath);
    if (!requestedType) {
        const bool none = std::filesystem::path(options.outputPath).extension().empty();
        throw UsageError("cannot write \"" + options.outputPath + "\": " +
                         (none ? std::string("it has no extension, which would name its type")
                               : "its extension is none of .wav, .flac and .aiff") +
                         "; the types are .wav, .flac and .aiff (.aif), and - writes WAV to standard output");
    }
    plan.type = *requestedType;
#if defined(_WIN32)
    if (plan.type != FileType::wav)
        throw UsageError("cannot write \"" + options.outputPath + "\": this build writes WAV files only");
#endif
    if (!options.inputPath.empty()) {
        std::string error;
        if (!readAudioFile(options.inputPath, plan.input, error)) throw ToolError(error);
        // Nothing is resampled here: a --rate equal to the file's own is accepted, and any other
        // is an error.
        if (options.rate > 0.0 && options.rate != plan.input.sampleRate)
            throw ToolError(options.inputPath + " is at " + std::to_string(plan.input.sampleRate) +
                            " Hz, not at the --rate given");
    }
    // Silence has no sample format of its own and counts as float.
    plan.format = sampleFormatFor(options, plan.type, fromSilence ? SampleFormat::float32 : plan.input.format);
    plan.rate = fromSilence ? (options.rate > 0.0 ? options.rate : kDefaultRate) : plan.input.sampleRate;
    // A sound file keeps a whole number of hertz.
    if (plan.rate != std::floor(plan.rate)) throw UsageError("--rate is a whole number of hertz for a sound file");
    // Rounded, because seconds times rate can come out just below a whole frame, and truncation
    // would then lose one.
    plan.inputFrames = fromSilence ? std::llround(options.silenceSeconds * plan.rate) : plan.input.frames();
    plan.autoTail = options.tail == "auto";
    // No --tail and --tail auto both add nothing yet. At 44100 Hz, an input of 44100 frames with
    // --tail 0.5 ends at frame 66150.
    const double tailSeconds = plan.autoTail || options.tail.empty() ? 0.0 : std::stod(options.tail);
    // Settled once the plug-in is loaded, for --tail auto.
    plan.lastFrame = plan.inputFrames + std::llround(tailSeconds * plan.rate);
    return plan;
}

// Runs the module block by block into the writer until the input and the
// tail are through; fail abandons the file and throws.
template <typename Fail>
RenderResult renderBlocks(const RenderOptions& options, const RenderPlan& plan, BlockRunner& runner,
                          MidiSchedule& schedule, ParameterPoints& points, WavWriter& writer, AutoTail* autoTail,
                          const Fail& fail)
{
    // The runner's buffers stay put, so the writer's channel list is made once.
    const VstInt32 channels = runner.outputCount();
    std::vector<const float*> outputs(static_cast<std::size_t>(channels));
    for (VstInt32 c = 0; c < channels; ++c) outputs[static_cast<std::size_t>(c)] = runner.output(c);
    RenderResult result;
    // The bar measures against the last frame allowed, so with --tail auto the render may end
    // before the bar is full.
    ProgressBar progress(plan.lastFrame);
    std::string error;
    // With --silence 0 and no tail there is nothing to run, and the file is closed without a
    // frame.
    while (result.frames < plan.lastFrame) {
        const std::int64_t blockStart = result.frames;
        // The last block may be shorter: 1000 frames in blocks of 512 run as 512 and 488.
        const auto count = static_cast<VstInt32>(std::min<std::int64_t>(options.block, plan.lastFrame - blockStart));
        // Filled anew before each run, since with --in-place the module's output replaces what the
        // inputs held.
        fillInputs(runner, plan.input, blockStart, count);
        // Events and points are fetched for the same start and length as the run below, once for
        // each block: the cursor of the points does not go back.
        const VstEvents* events = schedule.nextBlock(blockStart, count);
        points.queue(blockStart, count);
        result.delivered += events->numEvents;
        if (!runner.run(count, events))
            fail(options.blockOptions.accumulate ? "the module has no accumulating process entry point"
                                                 : "the module has no processReplacing entry point");
        // Measured on the module's own output, before the writer converts it, so the peak can pass
        // 1.0 even when the file holds integers.
        for (VstInt32 c = 0; c < channels; ++c) result.levels.add(runner.output(c), count);
        if (!writer.write(outputs.data(), count, error)) fail(error);
        result.frames += count;
        progress.update(result.frames);
        // Asked after the block has been written, so the block in which the tail ends is still
        // part of the file.
        if (autoTail && autoTail->ended(runner, blockStart, count)) break;
    }
    // The second argument is the tail really rendered, the frames beyond the input's end, and not
    // the limit in the plan.
    if (autoTail) result.tailEnd = autoTail->reason(plan.reportedTail, result.frames - plan.inputFrames);
    return result;
}

void printReport(std::FILE* report, const RenderPlan& plan, const RenderResult& result, VstInt32 channels,
                 VstIntPtr programAtStart, std::int64_t clipped)
{
    const Levels& levels = result.levels;
    std::fprintf(report, "frames: %lld\n", static_cast<long long>(result.frames));
    std::fprintf(report, "tail_frames: %lld\n", static_cast<long long>(result.frames - plan.inputFrames));
    // No decimals are lost, as planRender refuses a rate that is not whole.
    std::fprintf(report, "rate: %.0f\n", plan.rate);
    std::fprintf(report, "channels: %d\n", channels);
    std::fprintf(report, "format: %s\n", formatName(plan.format));
    // The program in force after the settings and before the first block; a MIDI program change
    // during the render does not show here.
    std::fprintf(report, "program: %lld\n", static_cast<long long>(programAtStart));
    std::fprintf(report, "midi_events_delivered: %lld\n", static_cast<long long>(result.delivered));
    std::fprintf(report, "peak: %.9g\n", levels.peak);
    std::fprintf(report, "peak_dbfs: %s\n", decibels(levels.peak).c_str());
    std::fprintf(report, "rms: %.9g\n", levels.rms());
    std::fprintf(report, "non_finite_samples: %lld\n", static_cast<long long>(levels.nonFinite));
    if (levels.nonFinite > 0)
        warn("the module put out " + std::to_string(levels.nonFinite) + " samples that are not numbers" +
             (plan.format == SampleFormat::float32 ? "" : " (written as silence)"));
    if (plan.autoTail) std::fprintf(report, "tail_end: %s\n", result.tailEnd.c_str());
    // Clipping concerns the integer formats alone; a float file keeps values beyond full scale.
    if (plan.format != SampleFormat::float32) {
        std::fprintf(report, "clipped_samples: %lld\n", static_cast<long long>(clipped));
        if (clipped > 0)
            warn(std::to_string(clipped) + (clipped == 1 ? " sample" : " samples") + " clipped at full scale (peak " +
                 decibels(levels.peak) + " dBFS); --format float keeps them");
    }
}

}  // namespace

// The order matters: the rate and block size are prepared before the settings, the settings before
// activation, and the tail's limit is known before the file type is chosen. Each check that can
// fail without the writer comes before it is opened, so that such an error leaves the output path
// alone.
int runRender(const RenderOptions& options)
{
    RenderPlan plan = planRender(options);
    // The events are read before the plug-in is loaded, so a bad event file is reported without
    // starting any plug-in code.
    MidiSchedule schedule(readEvents(options, plan.rate));

    std::unique_ptr<HostedPlugin> plugin = loadPlugin(options.modulePath);
    // These two checks have to wait for the load, since only the plug-in can tell its kind and
    // whether it works in place.
    if (options.blockOptions.accumulate && plugin->lv2())
        throw UsageError("--accumulate: an LV2 plug-in has no accumulating entry point");
    if (options.blockOptions.inPlace && !plugin->worksInPlace())
        throw UsageError("--in-place: the plug-in needs separate buffers for its inputs and outputs");
    prepareOrFail(*plugin, plan.rate, options.block);
    applySettings(*plugin, options.settings);
    // Made after the plain settings are in place; it resolves its names now and changes nothing
    // until queue is called.
    ParameterPoints points(*plugin, options.settings);
    const VstIntPtr programAtStart = plugin->program();
    plugin->setActive(true);

    // --tail auto: how far the tail may go, and the instance that shows
    // what the plug-in makes from silence, unless it reports its tail.
    std::unique_ptr<AutoTail> autoTail;
    if (plan.autoTail) {
        plan.reportedTail = plugin->reportedTailFrames();
        plan.lastFrame = AutoTail::lastFrame(plan.reportedTail, plan.rate, plan.inputFrames);
        std::unique_ptr<HostedPlugin> reference;
        // A tail the plug-in reports needs no comparison, which saves the second load. The
        // reference gets the same rate, block size, program and parameters, because with others
        // its sound from silence would not match that of the main instance.
        if (!plan.reportedTail) {
            reference = loadPlugin(options.modulePath);
            prepareOrFail(*reference, plan.rate, options.block);
            applySettings(*reference, options.settings);
            reference->setActive(true);
        }
        autoTail = std::make_unique<AutoTail>(std::move(reference), options.block, options.blockOptions,
                                              schedule.events(), plan.rate, plan.inputFrames);
    }

    BlockRunner runner(*plugin, options.block, options.blockOptions);
    const VstInt32 channels = runner.outputCount();
    // Tested before the writer is opened, so no output is begun for a module that cannot fill it.
    if (channels == 0) throw ToolError("the module has no outputs");
    if (const std::string mapping = channelMapping(plan.input.channels.size(), runner.inputCount()); !mapping.empty())
        note(mapping);
    // Judged by the last frame allowed, because the type has to be fixed before the first frame is
    // written. A render with --tail auto may therefore be RF64 and still end well short of 4 GiB.
    // FLAC passes through here unchanged.
    if (!fitsInPlainFile(plan.lastFrame, channels, plan.format)) {
        if (plan.type == FileType::aiff)
            throw ToolError("the render would pass 4 GiB, more than an AIFF file holds: write .wav (RF64) or .flac");
        if (plan.type == FileType::wav) plan.type = FileType::rf64;
    }
    WavWriter writer;
    std::string error;
    if (!writer.open(options.outputPath, plan.rate, channels, plan.format, error, plan.type)) throw ToolError(error);
    // A file cut short would look like a whole one: the path keeps what it held.
    const auto fail = [&](const std::string& message) {
        writer.abandon();
        throw ToolError(message);
    };

    const RenderResult result = renderBlocks(options, plan, runner, schedule, points, writer, autoTail.get(), fail);
    // Taken down before the main plug-in, along with any reference instance it was given.
    autoTail.reset();
    plugin->setActive(false);
    // From here on points refers to a plug-in that is gone and must not be used; the report needs
    // only values saved earlier and the writer.
    plugin.reset();
    // Closing can still fail, for instance on a full disk, so the report comes only after it has
    // succeeded.
    if (!writer.close(error)) fail(error);

    // With "-" the sound itself goes to standard output, and report lines in between would spoil
    // it. The clip count is read after close, when no samples are left to write.
    printReport(options.outputPath == "-" ? stderr : stdout, plan, result, channels, programAtStart,
                writer.clippedSamples());
    return 0;
}

}  // namespace vsthost::tool
