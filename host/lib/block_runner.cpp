#include "host/lib/block_runner.h"

#include <algorithm>

#include "host/lib/plugin_instance.h"

namespace vsthost {

BlockRunner::BlockRunner(PluginInstance& instance, VstInt32 maxFrames, BlockOptions options)
    : instance_(instance), maxFrames_(maxFrames), options_(options)
{
    const AEffect* effect = instance.effect();
    const VstInt32 inputs = effect ? std::max(effect->numInputs, 0) : 0;
    const VstInt32 outputs = effect ? std::max(effect->numOutputs, 0) : 0;
    const VstInt32 shared = options.inPlace ? std::min(inputs, outputs) : 0;

    buffers_.assign(static_cast<std::size_t>(inputs + outputs - shared), std::vector<float>(maxFrames, 0.0f));
    std::size_t next = 0;
    for (VstInt32 c = 0; c < inputs; ++c) inputPointers_.push_back(buffers_[next++].data());
    for (VstInt32 c = 0; c < outputs; ++c) {
        const bool own = c >= shared;
        outputPointers_.push_back(own ? buffers_[next++].data() : inputPointers_[c]);
        outputIsOwn_.push_back(own);
    }
}

bool BlockRunner::run(VstInt32 frames, const VstEvents* events)
{
    frames = std::clamp(frames, 0, maxFrames_);
    if (events && (events->numEvents > 0 || options_.sendEmptyEventLists)) instance_.processEvents(events);
    // Plug-ins may index the channel arrays freely, so they are never null.
    static float* noChannel = nullptr;
    float** inputs = inputPointers_.empty() ? &noChannel : inputPointers_.data();
    float** outputs = outputPointers_.empty() ? &noChannel : outputPointers_.data();
    if (!options_.accumulate) return instance_.processReplacing(inputs, outputs, frames);
    if (options_.clearBeforeAccumulate)
        for (std::size_t c = 0; c < outputPointers_.size(); ++c)
            if (outputIsOwn_[c]) std::fill_n(outputPointers_[c], frames, 0.0f);
    return instance_.process(inputs, outputs, frames);
}

}  // namespace vsthost
