/*
 * Holds the parts of Vst2Plugin that do more than forward one call: counts read from the plug-in's
 * AEffect record, the opening sequence, and the handing over of recorded host calls.
 */
#include "host/lib/vst2_plugin.h"

#include <algorithm>

namespace vsthost {

namespace {
// Counts from the plug-in's record, never below 0; none once it is closed.
VstInt32 counted(const AEffect* effect, VstInt32 AEffect::*field) { return effect ? std::max(effect->*field, 0) : 0; }
}  // namespace

VstInt32 Vst2Plugin::inputCount() { return counted(instance.effect(), &AEffect::numInputs); }
VstInt32 Vst2Plugin::outputCount() { return counted(instance.effect(), &AEffect::numOutputs); }
VstInt32 Vst2Plugin::programCount() { return counted(instance.effect(), &AEffect::numPrograms); }
VstInt32 Vst2Plugin::parameterCount() { return counted(instance.effect(), &AEffect::numParams); }

void Vst2Plugin::prepare(double sampleRate, VstInt32 maxFrames)
{
    instance.open();
    instance.setSampleRate(static_cast<float>(sampleRate));
    instance.setBlockSize(maxFrames);
}

// Asks the instance for its host, so this works whether or not ownHost is set. The copy must come
// before the clear; each recorded call is handed out once.
std::vector<HostCall> Vst2Plugin::takeEditorCalls()
{
    std::vector<HostCall> calls = instance.host().calls();
    instance.host().clearCalls();
    return calls;
}

}  // namespace vsthost
