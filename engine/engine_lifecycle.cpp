// Building, resetting and releasing the sound engine.
#include <new>

#include "engine/engine.h"

namespace {
constexpr std::int32_t kMaximumDelay = 96000;  // samples, in each of the two lines
}

bool Engine::create()
{
    state.gateSmoother.setCutoff(2100.0f);
    state.glideSmoother.setCutoff(15.0f);
    state.envelopeSmoother.setCutoff(20.0f);

    // A null pointer means the DelayLine object itself could not be had; allocated() is asked only
    // once it exists. On failure, what was already built stays with its member until release().
    delayLeft.reset(new (std::nothrow) DelayLine(0.0f, kMaximumDelay));
    if (!delayLeft || !delayLeft->allocated()) return false;
    delayRight.reset(new (std::nothrow) DelayLine(0.0f, kMaximumDelay));
    if (!delayRight || !delayRight->allocated()) return false;

    wetFrame.reset(new (std::nothrow) float[2]{});
    return bool(wetFrame);
}

// Touches only the rate and the running state; the delay lines and wetFrame keep their contents.
void Engine::reset(float rate)
{
    cachedSampleRate = rate;
    state = EngineState{};
    coefficientRate = 0.0f;
}

void Engine::release()
{
    delayLeft.reset();
    delayRight.reset();
    wetFrame.reset();
}
