// What bench and digest share: a module fed block by block with silence or
// repeatable noise, at a rate and block size of the caller's choice.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/lib/plugin_instance.h"
#include "host/tool/arguments.h"

namespace vsthost::tool {

struct StreamOptions {
    std::string modulePath;
    int instances = 1;
    VstInt32 block = 512;
    double seconds = 10.0;
    double rate = 44100.0;
    bool noise = false;
    std::optional<VstInt32> program;
};

// Reads MODULE and the options; --instances only where allowed.
StreamOptions parseStreamOptions(Arguments& arguments, bool allowInstances);

// Opens, configures and switches on the instance, and fills the runner's
// inputs with the options' input.
void prepareStream(PluginInstance& instance, BlockRunner& runner, const StreamOptions& options);

// Blocks that make up the given time, at least one.
std::int64_t blocksFor(const StreamOptions& options, double seconds);

}  // namespace vsthost::tool
