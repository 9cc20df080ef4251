// Runs one plug-in block by block over host-owned channel buffers: the
// block's event list first, then the accumulating or the replacing entry
// point, with separate input and output buffers or in place.
#pragma once

#include <memory>
#include <vector>

#include "host/lib/hosted_plugin.h"
#include "platform/vst2/aeffect.h"

namespace vsthost {

class PluginInstance;

struct BlockOptions {
    bool accumulate = false;  // the `process` entry point, which adds to the outputs
    bool inPlace = false;     // outputs share the input buffers, channel by channel
    // Accumulating into separate buffers starts from silence unless the caller
    // wants to put something there first.
    bool clearBeforeAccumulate = true;
    bool sendEmptyEventLists = false;
};

class BlockRunner {
public:
    BlockRunner(HostedPlugin& plugin, VstInt32 maxFrames, BlockOptions options = {});
    // A VST 2 instance of the caller's host.
    BlockRunner(PluginInstance& instance, VstInt32 maxFrames, BlockOptions options = {});

    VstInt32 inputCount() const { return static_cast<VstInt32>(inputPointers.size()); }
    VstInt32 outputCount() const { return static_cast<VstInt32>(outputPointers.size()); }
    VstInt32 maxFrames() const { return frameLimit; }
    // The caller fills inputs before run() and reads outputs after it. In
    // place, output c is input c for every channel both sides have.
    float* input(VstInt32 channel) { return inputPointers.at(channel); }
    float* output(VstInt32 channel) { return outputPointers.at(channel); }

    // Processes `frames` (at most maxFrames) frames; events may be null. False
    // if the plug-in lacks the entry point the options ask for.
    bool run(VstInt32 frames, const VstEvents* events = nullptr);

private:
    void makeBuffers();

    std::unique_ptr<HostedPlugin> ownAdapter;
    HostedPlugin& plugin;
    VstInt32 frameLimit;
    BlockOptions options;
    std::vector<std::vector<float>> buffers;
    std::vector<float*> inputPointers;
    std::vector<float*> outputPointers;
    std::vector<bool> outputIsOwn;
};

}  // namespace vsthost
