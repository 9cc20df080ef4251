// bench and digest: a module fed block by block with silence or with a
// continuous stream of repeatable noise, at a rate and block size of the
// caller's choice.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/lib/hosted_plugin.h"
#include "host/lib/midi_schedule.h"
#include "host/tool/module_names.h"

namespace vsthost::tool {

struct StreamOptions {
    std::string modulePath;
    int instances = 1;
    VstInt32 block = 512;
    double seconds = 10.0;
    double rate = 44100.0;
    std::string input = "silence";
    ModuleSettings settings;
    std::string midiTextPath;  // digest only: MIDI events at their frames
};

// The options of both commands; --instances only for bench.
void defineBenchCommand(CLI::App& command, StreamOptions& options);
void defineDigestCommand(CLI::App& command, StreamOptions& options);
int runBench(const StreamOptions& options);
int runDigest(const StreamOptions& options);

// White noise at -12 dBFS, one stream a channel from a fixed seed: the same
// samples whatever the block size, on every run and platform.
class NoiseSource {
public:
    explicit NoiseSource(std::uint32_t seed) : state(seed) {}
    void fill(float* samples, VstInt32 count);

private:
    std::uint32_t state;
};

// The options' input for every channel of the runners, block after block.
class StreamInput {
public:
    StreamInput(const StreamOptions& options, VstInt32 channels);
    // Fills the first `frames` frames of every runner's inputs with the next block.
    void fill(std::span<BlockRunner* const> runners, VstInt32 frames);

private:
    bool noise;
    std::vector<NoiseSource> sources;
    std::vector<float> block;
};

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
    double rms() const
    {
        return samples > nonFinite ? std::sqrt(sumOfSquares / static_cast<double>(samples - nonFinite)) : 0.0;
    }
};

// Calls step(start, count) for `frames` frames in blocks of at most `block`,
// the last one shorter where the frames run out.
template <typename Step>
void forEachBlock(std::int64_t frames, VstInt32 block, Step&& step)
{
    for (std::int64_t start = 0; start < frames; start += block)
        step(start, static_cast<VstInt32>(std::min<std::int64_t>(block, frames - start)));
}

// Runs one block with its events (null: none), or throws where the module
// has no replacing entry point.
void runReplacing(BlockRunner& runner, VstInt32 frames, const VstEvents* events = nullptr);

// The events of a MIDI event list file (midi_text.h), or a ToolError that
// names the file and the bad line.
std::vector<TimedMidiEvent> readMidiTextFile(const std::string& path);

// Opens, configures and switches on the instance.
void prepareStream(HostedPlugin& plugin, const StreamOptions& options);

// Frames that make up the given time, at least one.
std::int64_t framesFor(const StreamOptions& options, double seconds);

}  // namespace vsthost::tool
