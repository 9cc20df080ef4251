// bench MODULE ...: the cost of the module's replacing entry point, per
// frame and instance, and the real-time factor of all instances together,
// each instance fed the same input block by block as a host would. Only the
// module's work is timed, not the making of its input.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "host/lib/plugin_instance.h"
#include "host/tool/command_line.h"
#include "host/tool/progress_bar.h"
#include "host/tool/stream_commands.h"

namespace vsthost::tool {

namespace {
constexpr double kWarmUpSeconds = 0.25;
}  // namespace

int runBench(const StreamOptions& options)
{
    // The runners live in a deque, which never moves what it holds, so the
    // one list of pointers to them is all the loop needs.
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    std::deque<BlockRunner> runners;
    std::vector<BlockRunner*> runnerList;
    VstInt32 channels = 0;
    for (int i = 0; i < options.instances; ++i) {
        HostedPlugin& plugin = *plugins.emplace_back(loadPlugin(options.modulePath));
        if (PluginInstance* instance = plugin.vst2()) instance->host().setRecording(false);
        prepareStream(plugin, options);
        runnerList.push_back(&runners.emplace_back(plugin, options.block));
        channels = std::max(channels, runnerList.back()->inputCount());
    }
    StreamInput input(options, channels);

    using Clock = std::chrono::steady_clock;
    const auto runFrames = [&](std::int64_t frames, ProgressBar* progress) {
        Clock::duration busy{};
        forEachBlock(frames, options.block, [&](std::int64_t start, VstInt32 count) {
            input.fill(runnerList, count);
            const auto started = Clock::now();
            for (BlockRunner* runner : runnerList) runReplacing(*runner, count);
            busy += Clock::now() - started;
            if (progress) progress->update(start + count);
        });
        return std::chrono::duration<double>(busy).count();
    };

    runFrames(framesFor(options, kWarmUpSeconds), nullptr);
    const std::int64_t frames = framesFor(options, options.seconds);
    double elapsed = 0.0;
    {
        ProgressBar progress(frames);
        elapsed = runFrames(frames, &progress);
    }
    for (const std::unique_ptr<HostedPlugin>& plugin : plugins) plugin->setActive(false);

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
