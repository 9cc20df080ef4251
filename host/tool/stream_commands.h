// bench and digest: a module fed block by block with silence or with a
// continuous stream of repeatable noise, at a rate and block size of the
// caller's choice.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/lib/plugin_instance.h"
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
    void fill(const std::vector<BlockRunner*>& runners, VstInt32 frames);

private:
    bool noise;
    std::vector<NoiseSource> sources;
    std::vector<float> block;
};

// Opens, configures and switches on the instance.
void prepareStream(PluginInstance& instance, const StreamOptions& options);

// Frames that make up the given time, at least one.
std::int64_t framesFor(const StreamOptions& options, double seconds);

}  // namespace vsthost::tool
