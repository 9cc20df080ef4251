/*
 * Lays out one buffer per channel once, at construction, then feeds the same pointers to the
 * plug-in on each run. In place, the leading outputs alias the inputs, so a run overwrites what
 * the caller put there.
 */
#include "host/lib/block_runner.h"

#include <algorithm>

#include "host/lib/vst2_plugin.h"

namespace vsthost {

// The adapter is declared before the reference, so it exists when the reference binds to it.
BlockRunner::BlockRunner(PluginInstance& instance, VstInt32 maxFrames, BlockOptions options)
    : ownAdapter(std::make_unique<Vst2Plugin>(instance)), plugin(*ownAdapter), frameLimit(maxFrames), options(options)
{
    makeBuffers();
}

BlockRunner::BlockRunner(HostedPlugin& plugin, VstInt32 maxFrames, BlockOptions options)
    : plugin(plugin), frameLimit(maxFrames), options(options)
{
    makeBuffers();
}

void BlockRunner::makeBuffers()
{
    const VstInt32 inputs = plugin.inputCount();
    const VstInt32 outputs = plugin.outputCount();
    const VstInt32 shared = options.inPlace ? std::min(inputs, outputs) : 0;

    // With 1 input, 2 outputs and in place, shared is 1 and two buffers suffice: output 0 reuses
    // input 0, output 1 gets its own. The list must not be resized afterwards, as the raw pointers
    // lead into it.
    buffers.assign(static_cast<std::size_t>(inputs + outputs - shared), std::vector<float>(frameLimit, 0.0f));
    std::size_t next = 0;
    for (VstInt32 c = 0; c < inputs; ++c) inputPointers.push_back(buffers[next++].data());
    for (VstInt32 c = 0; c < outputs; ++c) {
        const bool own = c >= shared;
        outputPointers.push_back(own ? buffers[next++].data() : inputPointers[c]);
        outputIsOwn.push_back(own);
    }
}

bool BlockRunner::run(VstInt32 frames, const VstEvents* events)
{
    frames = std::clamp(frames, 0, frameLimit);
    if (events && (events->numEvents > 0 || options.sendEmptyEventLists)) plugin.processEvents(events);
    // Plug-ins may index the channel arrays freely, so they are never null.
    static float* noChannel = nullptr;
    float** inputs = inputPointers.empty() ? &noChannel : inputPointers.data();
    float** outputs = outputPointers.empty() ? &noChannel : outputPointers.data();
    if (!options.accumulate) return plugin.processReplacing(inputs, outputs, frames);
    // Only outputs with their own buffer are cleared; zeroing a shared one would wipe the input
    // before the plug-in reads it.
    if (options.clearBeforeAccumulate)
        for (std::size_t c = 0; c < outputPointers.size(); ++c)
            if (outputIsOwn[c]) std::fill_n(outputPointers[c], frames, 0.0f);
    return plugin.process(inputs, outputs, frames);
}

}  // namespace vsthost
