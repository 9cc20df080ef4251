// digest MODULE ...: a fingerprint of every output sample's bits, so that two
// builds of a module (or two platforms) can be shown to produce the same
// sound without a sound file.
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/tool/commands.h"
#include "host/tool/stream_options.h"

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

int runDigest(Arguments& arguments)
{
    const StreamOptions options = parseStreamOptions(arguments, false);
    PluginHost host;
    host.setRecording(false);
    PluginInstance& instance = loadModule(host, options.modulePath);
    BlockRunner runner(instance, options.block);
    prepareStream(instance, runner, options);

    SampleDigest digest;
    float peak = 0.0f;
    std::int64_t nonFinite = 0;
    const std::int64_t blocks = blocksFor(options, options.seconds);
    for (std::int64_t b = 0; b < blocks; ++b) {
        if (!runner.run(options.block)) throw ToolError("the module has no processReplacing entry point");
        for (VstInt32 i = 0; i < options.block; ++i)
            for (VstInt32 c = 0; c < runner.outputCount(); ++c) {
                const float sample = runner.output(c)[i];
                digest.add(sample);
                if (!std::isfinite(sample)) ++nonFinite;
                else if (std::fabs(sample) > peak) peak = std::fabs(sample);
            }
    }
    instance.setMainsOn(false);
    std::printf("frames: %" PRId64 "\n", blocks * options.block);
    std::printf("peak: %.6f\n", peak);
    std::printf("non_finite: %" PRId64 "\n", nonFinite);
    std::printf("digest: %016" PRIx64 "\n", digest.value());
    return 0;
}

}  // namespace vsthost::tool
