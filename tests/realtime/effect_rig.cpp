/*
 * Creates an effect, plays the host's part towards it and supplies the audio it processes. The
 * constructor links the effect's record back to the rig, which lets the static host callback find
 * the counter it updates. Controller assignments travel through the bank chunk, read out, patched
 * and loaded again, and not through a setter. Each block sends its events ahead of the audio call,
 * using channel pointers that lead into the buffers' own vectors.
 */
#include "effect_rig.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <stdexcept>

#include "platform/system/fake/fake_system.h"
#include "plugin/create_effect.h"
#include "plugin/effect_plugin.h"

namespace {

// The reset has to precede creation, or the new effect could pick up state left by an earlier one.
AEffect* createOnFreshSystem(audioMasterCallback host)
{
    fakeSystem().reset();
    AEffect* effect = createEffectInstance(host);
    if (!effect) throw std::runtime_error("the effect was not created");
    return effect;
}

}  // namespace

// The link is set in the body, when all members are initialised, so a callback that finds the rig
// also finds its counter ready.
EffectRig::EffectRig() : effect(createOnFreshSystem(hostCallback)) { effect->user = this; }

EffectRig::~EffectRig() { dispatch(effClose); }

const EffectPlugin& EffectRig::plugin() const
{
    // The void pointer is first turned back into the base type, then cast down, so that the
    // compiler can adjust the address if the two differ.
    return *static_cast<EffectPlugin*>(static_cast<AudioEffect*>(effect->object));
}

VstIntPtr EffectRig::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) const
{
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// Throws if the bank chunk has an unexpected size. The edits go into a copy, and the effect sees
// them only when that copy is loaded.
void EffectRig::assignControllers(std::initializer_list<ControllerAssignment> assignments) const
{
    void* live = nullptr;
    const auto size = std::size_t(dispatch(effGetChunk, 0, 0, &live));
    if (size != kBankImageSize || !live) throw std::runtime_error("no bank chunk to assign controllers in");
    std::vector<unsigned char> chunk(static_cast<unsigned char*>(live), static_cast<unsigned char*>(live) + size);
    for (const ControllerAssignment& assignment : assignments) {
        const std::int32_t controller = assignment.controller;
        // Parameter records sit at the start of the image, so parameter 3 is found three record
        // sizes in, plus the field's offset. The index must be a valid parameter, since it becomes
        // an offset directly.
        const std::size_t at =
            std::size_t(assignment.parameter) * kParameterRecordSize + offsetof(ParameterRecord, midiCc);
        std::memcpy(&chunk[at], &controller, sizeof controller);
    }
    dispatch(effSetChunk, 0, VstIntPtr(chunk.size()), chunk.data());
}

VstIntPtr VSTCALLBACK EffectRig::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    // Answered before the rig is looked up, so it works without an effect record.
    if (opcode == audioMasterVersion) return 2400;
    // The record's user field is the host's own; it is set once the effect exists.
    auto* rig = effect ? static_cast<EffectRig*>(effect->user) : nullptr;
    if (rig && opcode == audioMasterUpdateDisplay) rig->displayUpdateCount.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

StereoBuffers::StereoBuffers(VstInt32 capacity)
{
    for (std::vector<float>& channel : samples) channel.assign(std::size_t(capacity), 0.0f);
    // A chord of two partials with a slow swell, different on the two sides.
    for (std::size_t i = 0; i < std::size_t(capacity); ++i) {
        const double t = double(i) / 44100.0;
        // The swell runs between 0 and 1 three times a second and first peaks at frame 3675; a
        // 128-frame buffer only sees it rise from 0.5 to about 0.53.
        const double swell = 0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * 3.0 * t);
        samples[0][i] = float(0.4 * swell * std::sin(2.0 * std::numbers::pi * 220.0 * t));
        samples[1][i] = float(0.4 * swell * std::sin(2.0 * std::numbers::pi * 331.0 * t));
    }
    // These pointers stay valid only while the vectors keep their storage, so the vectors must not
    // be resized later.
    inputChannels[0] = samples[0].data();
    inputChannels[1] = samples[1].data();
    outputChannels[0] = samples[2].data();
    outputChannels[1] = samples[3].data();
}

void StereoBuffers::clearOutputs()
{
    std::fill(samples[2].begin(), samples[2].end(), 0.0f);
    std::fill(samples[3].begin(), samples[3].end(), 0.0f);
}

bool StereoBuffers::outputsFinite() const
{
    for (int channel = 2; channel < 4; ++channel)
        for (float sample : samples[channel])
            if (!std::isfinite(sample)) return false;
    return true;
}

// Compares exactly: a tiny residue or a NaN counts as sound, negative zero as silence. The whole
// capacity is checked, not just the frames last processed.
bool StereoBuffers::outputsSilent() const
{
    for (int channel = 2; channel < 4; ++channel)
        for (float sample : samples[channel])
            if (sample != 0.0f) return false;
    return true;
}

// The frame count must not exceed the buffers' capacity. Null events skip the dispatch.
void runBlock(const EffectRig& rig, VstEvents* events, StereoBuffers& buffers, VstInt32 frames, bool replacing)
{
    if (events) rig.dispatch(effProcessEvents, 0, 0, events);
    AEffect* effect = rig.effect;
    (replacing ? effect->processReplacing : effect->process)(effect, buffers.inputs(), buffers.outputs(), frames);
}
