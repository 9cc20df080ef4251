#include "host/lib/block_runner.h"

#include <algorithm>

#include "host/lib/plugin_instance.h"

namespace vsthost {

BlockRunner::BlockRunner(PluginInstance& instance, VstInt32 maxFrames, BlockOptions options)
    : instance(instance), frameLimit(maxFrames), options(options)
{
    const AEffect* effect = instance.effect();
    const VstInt32 inputs = effect ? std::max(effect->numInputs, 0) : 0;
    const VstInt32 outputs = effect ? std::max(effect->numOutputs, 0) : 0;
    const VstInt32 shared = options.inPlace ? std::min(inputs, outputs) : 0;

    buffers.assign(static_cast<std::size_t>(inputs + outputs - shared), std::vector<float>(maxFrames, 0.0f));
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
    if (events && (events->numEvents > 0 || options.sendEmptyEventLists)) instance.processEvents(events);
    // Plug-ins may index the channel arrays freely, so they are never null.
    static float* noChannel = nullptr;
    float** inputs = inputPointers.empty() ? &noChannel : inputPointers.data();
    float** outputs = outputPointers.empty() ? &noChannel : outputPointers.data();
    if (!options.accumulate) return instance.processReplacing(inputs, outputs, frames);
    if (options.clearBeforeAccumulate)
        for (std::size_t c = 0; c < outputPointers.size(); ++c)
            if (outputIsOwn[c]) std::fill_n(outputPointers[c], frames, 0.0f);
    return instance.process(inputs, outputs, frames);
}

}  // namespace vsthost
