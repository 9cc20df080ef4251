// bench MODULE ...: the cost of the module's replacing entry point, per
// frame and instance, and the real-time factor of all instances together,
// each instance fed the same input block by block as a host would.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/tool/commands.h"
#include "host/tool/stream_options.h"

namespace vsthost::tool {

namespace {
constexpr double kWarmUpSeconds = 0.25;
}  // namespace

int runBench(Arguments& arguments)
{
    const StreamOptions options = parseStreamOptions(arguments, true);

    PluginHost host;
    host.setRecording(false);
    std::vector<std::unique_ptr<BlockRunner>> runners;
    for (int i = 0; i < options.instances; ++i) {
        PluginInstance& instance = loadModule(host, options.modulePath);
        runners.push_back(std::make_unique<BlockRunner>(instance, options.block));
        prepareStream(instance, *runners.back(), options);
    }

    const auto runBlocks = [&](std::int64_t blocks) {
        for (std::int64_t b = 0; b < blocks; ++b)
            for (auto& runner : runners)
                if (!runner->run(options.block)) throw ToolError("the module has no processReplacing entry point");
    };

    runBlocks(blocksFor(options, kWarmUpSeconds));
    const std::int64_t blocks = blocksFor(options, options.seconds);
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
