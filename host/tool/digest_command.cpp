// digest MODULE ...: a fingerprint of every output sample's bits, so that two
// builds of a module (or two platforms) can be shown to produce the same
// sound without a sound file.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/lib/plugin_instance.h"
#include "host/tool/command_line.h"
#include "host/tool/progress_bar.h"
#include "host/tool/stream_commands.h"

namespace vsthost::tool {

namespace {

// 64-bit FNV-1a over the samples' bytes, little-endian.
class SampleDigest {
public:
    // Shifting the bits out, lowest byte first, makes the result independent of the machine's byte
    // order: 1.0f is 0x3F800000 and feeds 00, 00, 80, 3F. Since bits are hashed, not values, 0.0
    // and -0.0 give different digests.
    void add(float sample)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &sample, sizeof bits);
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xFFu;
            hash *= 0x100000001B3ull;
        }
    }
    std::uint64_t value() const { return hash; }

private:
    // The starting value is also the digest of a run without samples.
    std::uint64_t hash = 0xCBF29CE484222325ull;
};

}  // namespace

int runDigest(const StreamOptions& options)
{
    const std::unique_ptr<HostedPlugin> plugin = loadPlugin(options.modulePath);
    if (PluginInstance* instance = plugin->vst2()) instance->host().setRecording(false);
    prepareStream(*plugin, options);
    BlockRunner runner(*plugin, options.block);
    StreamInput input(options, runner.inputCount());

    MidiSchedule schedule(options.midiTextPath.empty() ? std::vector<TimedMidiEvent>{}
                                                       : readMidiTextFile(options.midiTextPath));
    ParameterPoints points(*plugin, options.settings);
    SampleDigest digest;
    Levels levels;
    // The input filler takes an array of runners, so the single one is wrapped in an array.
    BlockRunner* one[] = {&runner};
    const std::int64_t frames = framesFor(options, options.seconds);
    {
        // The inner scope destroys the progress bar before the results are printed.
        ProgressBar progress(frames);
        forEachBlock(frames, options.block, [&](std::int64_t start, VstInt32 count) {
            // Input and parameter changes for the block must be in place before it runs, and the
            // outputs are read before the next block begins.
            input.fill(one, count);
            points.queue(start, count);
            runReplacing(runner, count, schedule.nextBlock(start, count));
            // Samples are hashed frame by frame across the channels: two outputs go in as left 0,
            // right 0, left 1, right 1. Hashing channel by channel would make the order depend on
            // the block size.
            for (VstInt32 i = 0; i < count; ++i)
                for (VstInt32 c = 0; c < runner.outputCount(); ++c) digest.add(runner.output(c)[i]);
            for (VstInt32 c = 0; c < runner.outputCount(); ++c) levels.add(runner.output(c), count);
            progress.update(start + count);
        });
    }
    plugin->setActive(false);
    std::printf("frames: %" PRId64 "\n", frames);
    std::printf("peak: %.6f\n", levels.peak);
    std::printf("non_finite: %" PRId64 "\n", levels.nonFinite);
    // Zero padding keeps the digest at 16 hex digits, so two runs compare as plain text.
    // Non-finite samples are counted above but do not change the exit code.
    std::printf("digest: %016" PRIx64 "\n", digest.value());
    return 0;
}

}  // namespace vsthost::tool
