// What tests read and set inside the format-free effect beyond its
// operations: the control caches, the last AutoGlide value, the flag that
// shuts callers out and the engine's delay length.
#pragma once

#include "effect/effect.h"
#include "platform/relaxed.h"

class EffectTestPeer {
public:
    static void setBusy(Effect& effect, bool busy) { effect.engineBusy = busy; }
    static float tuningCubed(const Effect& effect) { return loadRelaxed(effect.tuningCubed); }
    static float rateCubed(const Effect& effect) { return loadRelaxed(effect.rateCubed); }
    static float randomSquared(const Effect& effect) { return loadRelaxed(effect.randomSquared); }
    static float feedbackSquared(const Effect& effect) { return loadRelaxed(effect.feedbackSquared); }
    // The last value received for index 13 ("AutoGlide").
    static float autoGlide(const Effect& effect) { return loadRelaxed(effect.autoGlide); }
    // The right delay line's length in samples, as the last block set it.
    static std::int32_t rightDelay(const Effect& effect) { return effect.engine.delayRight->currentDelay(); }
};
