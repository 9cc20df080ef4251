// Building, resetting and releasing the sound engine.
#include <new>

#include "platform/relaxed.h"
#include "effect/effect.h"

namespace {
constexpr std::int32_t kMaximumDelay = 96000;  // samples, in each of the two lines
}

// All of the engine's memory is taken here. If any of it cannot be had, the
// engine stays shut for the instance's whole life: engineBusy remains set, so
// the audio entry points leave the output buffers as they are and
// setParameter, resume and processEvents do nothing.
void Effect::createEngine()
{
    engineBusy = true;
    resetEngineState();
    if (createEngineComponents()) engineBusy = false;
}

bool Effect::createEngineComponents()
{
    engineState.gateSmoother.setCutoff(2100.0f);
    engineState.glideSmoother.setCutoff(15.0f);
    engineState.envelopeSmoother.setCutoff(20.0f);

    delayLeft.reset(new (std::nothrow) DelayLine(0.0f, kMaximumDelay));
    if (!delayLeft || !delayLeft->allocated()) return false;
    delayRight.reset(new (std::nothrow) DelayLine(0.0f, kMaximumDelay));
    if (!delayRight || !delayRight->allocated()) return false;

    wetFrame.reset(new (std::nothrow) float[2]{});
    return bool(wetFrame);
}

void Effect::resetEngineState()
{
    storeRelaxed(autoGlide, 0.0f);
    cachedSampleRate = getSampleRate();
    dropPendingEvents();
    storeRelaxed(learnTarget, std::int32_t(-1));
    engineState = EngineState{};
    coefficientRate = 0.0f;
}

void Effect::destroyEngine()
{
    delayLeft.reset();
    delayRight.reset();
    wetFrame.reset();
}
