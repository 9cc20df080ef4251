// Building, resetting and releasing the sound engine.
#include <new>

#include "platform/relaxed.h"
#include "plugin/effect_plugin.h"

namespace {
constexpr std::int32_t kMaximumDelay = 96000;  // samples, in each of the two lines
}

// All of the engine's memory is taken here. If any of it cannot be had, the
// engine stays shut for the instance's whole life: engineBusy remains set, so
// the audio entry points leave the output buffers as they are and
// setParameter, resume and processEvents do nothing.
void EffectPlugin::createEngine()
{
    engineBusy = true;
    resetEngineState();
    if (createEngineComponents()) engineBusy = false;
}

bool EffectPlugin::createEngineComponents()
{
    gateSmoother.reset(new (std::nothrow) OnePoleSmoother);
    glideSmoother.reset(new (std::nothrow) OnePoleSmoother);
    envelopeSmoother.reset(new (std::nothrow) OnePoleSmoother);
    if (!gateSmoother || !glideSmoother || !envelopeSmoother) return false;
    gateSmoother->setCutoff(2100.0f);
    glideSmoother->setCutoff(15.0f);
    envelopeSmoother->setCutoff(20.0f);

    delayLeft.reset(new (std::nothrow) DelayLine(0.0f, kMaximumDelay));
    if (!delayLeft || !delayLeft->allocated()) return false;
    delayRight.reset(new (std::nothrow) DelayLine(0.0f, kMaximumDelay));
    if (!delayRight || !delayRight->allocated()) return false;

    wetFrame.reset(new (std::nothrow) float[2]{});
    if (!wetFrame) return false;
    feedbackLeft = 0.0f;
    feedbackRight = 0.0f;
    return true;
}

void EffectPlugin::resetEngineState()
{
    storeRelaxed(autoGlide, 0.0f);
    cachedSampleRate = getSampleRate();
    dropPendingEvents();
    storeRelaxed(learnTarget, VstInt32(-1));
    voicePhase = 0.0f;
    modPhase = 0.0f;
    modOutput = 0.0f;
    noiseOffset = 0.0f;
    heldRandom = 0.0f;
    randomOffset = 0.0f;
    coefficientRate = 0.0f;
}

void EffectPlugin::destroyEngine()
{
    delayLeft.reset();
    delayRight.reset();
    gateSmoother.reset();
    glideSmoother.reset();
    envelopeSmoother.reset();
    wetFrame.reset();
}
