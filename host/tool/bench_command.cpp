// bench MODULE ...: the cost of the module's replacing entry point, per
// frame and instance, and the real-time factor of all instances together,
// each instance fed the same input block by block as a host would. Only the
// module's work is timed, not the making of its input.
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "host/tool/command_line.h"
#include "host/tool/progress_bar.h"
#include "host/tool/stream_commands.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {
constexpr double kWarmUpSeconds = 0.25;
}  // namespace

int runBench(const StreamOptions& options)
{
    PluginHost host;
    host.setRecording(false);
    std::vector<std::unique_ptr<BlockRunner>> runners;
    std::vector<BlockRunner*> runnerList;
    VstInt32 channels = 0;
    for (int i = 0; i < options.instances; ++i) {
        PluginInstance& instance = loadModule(host, options.modulePath);
        prepareStream(instance, options);
        runners.push_back(std::make_unique<BlockRunner>(instance, options.block));
        runnerList.push_back(runners.back().get());
        channels = std::max(channels, runners.back()->inputCount());
    }
    StreamInput input(options, channels);

    using Clock = std::chrono::steady_clock;
    const auto runFrames = [&](std::int64_t frames, ProgressBar* progress) {
        Clock::duration busy{};
        for (std::int64_t start = 0; start < frames; start += options.block) {
            const auto count = static_cast<VstInt32>(std::min<std::int64_t>(options.block, frames - start));
            input.fill(runnerList, count);
            const auto started = Clock::now();
            for (BlockRunner* runner : runnerList)
                if (!runner->run(count)) throw ToolError("the module has no processReplacing entry point");
            busy += Clock::now() - started;
            if (progress) progress->update(start + count);
        }
        return std::chrono::duration<double>(busy).count();
    };

    runFrames(framesFor(options, kWarmUpSeconds), nullptr);
    const std::int64_t frames = framesFor(options, options.seconds);
    double elapsed = 0.0;
    {
        ProgressBar progress(frames);
        elapsed = runFrames(frames, &progress);
    }
    for (std::size_t i = 0; i < host.instanceCount(); ++i) host.instance(i).setMainsOn(false);

    const double audioSeconds = static_cast<double>(frames) / options.rate;
    std::printf("instances: %d\n", options.instances);
    std::printf("block: %d\n", options.block);
    std::printf("rate: %.0f\n", options.rate);
    std::printf("input: %s\n", options.input.c_str());
    std::printf("audio_seconds: %.3f\n", audioSeconds);
    std::printf("ns_per_frame: %.2f\n", elapsed * 1e9 / (static_cast<double>(frames) * options.instances));
    std::printf("realtime_factor: %.1f\n", audioSeconds / elapsed);
    return 0;
}

}  // namespace vsthost::tool
