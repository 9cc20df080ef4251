// One effect as a host holds it: created through the entry point's path with
// a host callback of ours, driven through its AEffect record and dispatcher
// only, and closed by the close opcode. It starts on a fresh fake system (no
// bank file, no stored settings) with its editor's window closed.
#pragma once

#include <atomic>
#include <initializer_list>
#include <vector>

#include "platform/vst2/aeffect.h"

class EffectPlugin;

struct ControllerAssignment {
    VstInt32 parameter;
    VstInt32 controller;
};

class EffectRig {
public:
    EffectRig();
    ~EffectRig();
    EffectRig(const EffectRig&) = delete;
    EffectRig& operator=(const EffectRig&) = delete;

    AEffect* const effect;

    // Read access for the checks made after a run.
    const EffectPlugin& plugin() const;

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                       float opt = 0.0f) const;

    // Assigns controllers the way a host restores a project: the bank chunk
    // taken from the effect, with the assignments written in, handed back.
    void assignControllers(std::initializer_list<ControllerAssignment> assignments) const;

    // How often the effect has asked the host to re-read its display.
    int displayUpdates() const { return displayUpdateCount.load(std::memory_order_relaxed); }

private:
    static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);

    std::atomic<int> displayUpdateCount{0};
};

// Two input and two output channels of at most a given number of frames; the
// input holds a fixed signal loud enough to open the gate and drive the voice.
class StereoBuffers {
public:
    explicit StereoBuffers(VstInt32 capacity);

    float** inputs() { return inputChannels; }
    float** outputs() { return outputChannels; }
    void clearOutputs();
    bool outputsFinite() const;
    bool outputsSilent() const;

private:
    std::vector<float> samples[4];
    float* inputChannels[2];
    float* outputChannels[2];
};

// One block as a host runs it: the block's event list, then the audio call,
// replacing or adding onto the output. Allocates nothing of its own.
void runBlock(const EffectRig& rig, VstEvents* events, StereoBuffers& buffers, VstInt32 frames, bool replacing);
