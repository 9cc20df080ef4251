// bench MODULE ...: the cost of the module's replacing entry point, per
// frame and instance, and the real-time factor of all instances together,
// each instance fed the same input block by block as a host would.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/block_runner.h"
#include "host/tool/commands.h"

namespace vsthost::tool {

namespace {

constexpr double kWarmUpSeconds = 0.25;

struct BenchOptions {
    std::string modulePath;
    int instances = 1;
    VstInt32 block = 512;
    double seconds = 10.0;
    double rate = 44100.0;
    bool noise = false;
};

BenchOptions parseOptions(Arguments& arguments)
{
    BenchOptions options;
    options.modulePath = arguments.next("MODULE");
    while (!arguments.empty()) {
        const std::string option = arguments.next("an option");
        if (option == "--instances")
            options.instances = static_cast<int>(parseInteger(arguments.valueOf(option), "instance count", 1, 1024));
        else if (option == "--block")
            options.block = static_cast<VstInt32>(parseInteger(arguments.valueOf(option), "block size", 1, 1 << 20));
        else if (option == "--seconds")
            options.seconds = parseReal(arguments.valueOf(option), "seconds", 0.001, 86400.0);
        else if (option == "--rate")
            options.rate = parseReal(arguments.valueOf(option), "sample rate", 1.0, 1e6);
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

// Repeatable white noise at -12 dB, the same for every run.
void fillNoise(std::vector<float>& samples, std::uint32_t seed)
{
    for (float& sample : samples) {
        seed = seed * 1664525u + 1013904223u;
        sample = (static_cast<float>(seed >> 8) / 16777216.0f - 0.5f) * 0.5f;
    }
}

}  // namespace

int runBench(Arguments& arguments)
{
    const BenchOptions options = parseOptions(arguments);

    PluginHost host;
    host.setRecording(false);
    std::vector<std::unique_ptr<BlockRunner>> runners;
    for (int i = 0; i < options.instances; ++i) {
        PluginInstance& instance = loadModule(host, options.modulePath);
        instance.open();
        instance.setSampleRate(static_cast<float>(options.rate));
        instance.setBlockSize(options.block);
        instance.setMainsOn(true);
        runners.push_back(std::make_unique<BlockRunner>(instance, options.block));
        BlockRunner& runner = *runners.back();
        for (VstInt32 c = 0; c < runner.inputCount(); ++c) {
            std::vector<float> channel(static_cast<std::size_t>(options.block), 0.0f);
            if (options.noise) fillNoise(channel, static_cast<std::uint32_t>(c + 1));
            std::copy(channel.begin(), channel.end(), runner.input(c));
        }
    }

    const auto blocksFor = [&](double seconds) {
        return std::max<std::int64_t>(1, static_cast<std::int64_t>(seconds * options.rate / options.block));
    };
    const auto runBlocks = [&](std::int64_t blocks) {
        for (std::int64_t b = 0; b < blocks; ++b)
            for (auto& runner : runners)
                if (!runner->run(options.block)) throw ToolError("the module has no processReplacing entry point");
    };

    runBlocks(blocksFor(kWarmUpSeconds));
    const std::int64_t blocks = blocksFor(options.seconds);
    const auto started = std::chrono::steady_clock::now();
    runBlocks(blocks);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - started;
    for (std::size_t i = 0; i < host.instanceCount(); ++i) host.instance(i).setMainsOn(false);

    const double frames = static_cast<double>(blocks) * options.block;
    const double audioSeconds = frames / options.rate;
    std::printf("instances: %d\n", options.instances);
    std::printf("block: %d\n", options.block);
    std::printf("rate: %.0f\n", options.rate);
    std::printf("input: %s\n", options.noise ? "noise" : "silence");
    std::printf("audio_seconds: %.3f\n", audioSeconds);
    std::printf("ns_per_frame: %.2f\n", elapsed.count() * 1e9 / (frames * options.instances));
    std::printf("realtime_factor: %.1f\n", audioSeconds / elapsed.count());
    return 0;
}

}  // namespace vsthost::tool
