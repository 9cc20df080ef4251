/*
 * Parses a stream command's arguments into StreamOptions and readies an instance and its runner
 * from them. The input is written once, in prepareStream, rather than for each block. blocksFor
 * then gives the number of blocks to run.
 */
#include "host/tool/stream_options.h"

#include <algorithm>

namespace vsthost::tool {

namespace {

// Repeatable white noise at -12 dB, the same for every run and platform.
void fillNoise(float* samples, VstInt32 count, std::uint32_t seed)
{
    // seed is a local copy, so every call with the same seed writes the same samples, within
    // [-0.25, 0.25).
    for (VstInt32 i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        samples[i] = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.5f;
    }
}

}  // namespace

StreamOptions parseStreamOptions(Arguments& arguments, bool allowInstances)
{
    StreamOptions options;
    options.modulePath = arguments.next("MODULE");
    // Options may come in any order after MODULE, and a repeated one overrides the earlier value.
    // Where --instances is not allowed it falls through to the unknown option error.
    while (!arguments.empty()) {
        const std::string option = arguments.next("an option");
        if (option == "--instances" && allowInstances)
            options.instances = static_cast<int>(parseInteger(arguments.valueOf(option), "instance count", 1, 1024));
        else if (option == "--block")
            options.block = static_cast<VstInt32>(parseInteger(arguments.valueOf(option), "block size", 1, 1 << 20));
        else if (option == "--seconds")
            options.seconds = parseReal(arguments.valueOf(option), "seconds", 0.001, 86400.0);
        else if (option == "--rate")
            options.rate = parseReal(arguments.valueOf(option), "sample rate", 1.0, 1e6);
        else if (option == "--program")
            options.program = static_cast<VstInt32>(parseInteger(arguments.valueOf(option), "program", 0, 1 << 20));
        else if (option == "--input") {
            const std::string input = arguments.valueOf(option);
            if (input != "silence" && input != "noise")
                throw UsageError("--input is silence or noise, not \"" + input + "\"");
            options.noise = input == "noise";
        } else
            throw UsageError("unknown option \"" + option + "\"");
    }
    return options;
}

void prepareStream(PluginInstance& instance, BlockRunner& runner, const StreamOptions& options)
{
    instance.open();
    instance.setSampleRate(static_cast<float>(options.rate));
    instance.setBlockSize(options.block);
    // Tests whether a program was given, not its value, so --program 0 still selects program 0.
    if (options.program) instance.setProgram(*options.program);
    instance.setMainsOn(true);
    // The runner's input buffers must hold options.block frames. Channel c is seeded with c + 1,
    // so channels differ from each other but match across instances.
    for (VstInt32 c = 0; c < runner.inputCount(); ++c) {
        float* channel = runner.input(c);
        std::fill(channel, channel + options.block, 0.0f);
        if (options.noise) fillNoise(channel, options.block, static_cast<std::uint32_t>(c + 1));
    }
}

std::int64_t blocksFor(const StreamOptions& options, double seconds)
{
    // Rounds down to whole blocks: 10 s at 44100 Hz in blocks of 512 is 861.3, so 861. A time
    // shorter than one block still gives 1.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * options.rate / options.block));
}

}  // namespace vsthost::tool
