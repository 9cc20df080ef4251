// digest MODULE ...: a fingerprint of every output sample's bits, so that two
// builds of a module (or two platforms) can be shown to produce the same
// sound without a sound file.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/tool/command_line.h"
#include "host/tool/progress_bar.h"
#include "host/tool/stream_commands.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

// 64-bit FNV-1a over the samples' bytes, little-endian.
class SampleDigest {
public:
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
    std::uint64_t hash = 0xCBF29CE484222325ull;
};

}  // namespace

int runDigest(const StreamOptions& options)
{
    PluginHost host;
    host.setRecording(false);
    PluginInstance& instance = loadModule(host, options.modulePath);
    prepareStream(instance, options);
    BlockRunner runner(instance, options.block);
    StreamInput input(options, runner.inputCount());

    SampleDigest digest;
    float peak = 0.0f;
    std::int64_t nonFinite = 0;
    const std::int64_t frames = framesFor(options, options.seconds);
    {
        ProgressBar progress(frames);
        for (std::int64_t start = 0; start < frames; start += options.block) {
            const auto count = static_cast<VstInt32>(std::min<std::int64_t>(options.block, frames - start));
            input.fill({&runner}, count);
            if (!runner.run(count)) throw ToolError("the module has no processReplacing entry point");
            for (VstInt32 i = 0; i < count; ++i)
                for (VstInt32 c = 0; c < runner.outputCount(); ++c) {
                    const float sample = runner.output(c)[i];
                    digest.add(sample);
                    if (!std::isfinite(sample))
                        ++nonFinite;
                    else if (std::fabs(sample) > peak)
                        peak = std::fabs(sample);
                }
            progress.update(start + count);
        }
    }
    instance.setMainsOn(false);
    std::printf("frames: %" PRId64 "\n", frames);
    std::printf("peak: %.6f\n", peak);
    std::printf("non_finite: %" PRId64 "\n", nonFinite);
    std::printf("digest: %016" PRIx64 "\n", digest.value());
    return 0;
}

}  // namespace vsthost::tool
