// The sound engine's running state: what one sample hands on to the next.
// The block routine works on a copy of it for the whole block and stores the
// copy back at the end.
#pragma once

#include "engine/one_pole_smoother.h"
#include "engine/random_source.h"

// The part of the state that every sample waits on: the oscillators and the
// detune. The block routine keeps a copy of it in registers for a stretch of
// samples; the rest of the state (follower, smoothers, feedback) is off that
// chain and can stay in memory, where a store and a load delay nothing that
// matters.
struct Oscillators {
    float voicePhase = 0.0f;
    float modPhase = 0.0f;
    float modOutput = 0.0f;
    float noiseOffset = 0.0f;
    float heldRandom = 0.0f;
    float randomOffset = 0.0f;
    RandomSource random;
};

struct EngineState {
    OnePoleSmoother envelopeSmoother;  // 20 Hz, smooths the input envelope
    OnePoleSmoother glideSmoother;     // 15 Hz, smooths the voice frequency while AutoGlide is on
    OnePoleSmoother gateSmoother;      // 2100 Hz, smooths the gate level while Gating is on
    Oscillators oscillators;
    float feedbackLeft = 0.0f;
    float feedbackRight = 0.0f;
};

// The controls the engine reads on every sample, as one sample sees them;
// the block routine holds them to the ranges its formulas are made for. It
// reads them once for a stretch of samples and keeps them until its feed
// counts a change (EngineFeed::changeCount): the stretch then ends after the
// sample in hand and the next one reads them afresh. Every sample so sees
// what reading each control anew would have given it.
struct EngineControls {
    float mix;
    float fixedRate;  // 0 unless the fixed law is on
    float timbre;
    float tuning3;
    float rate3;
    float random2;
    float feedback2;
    bool gating;
    bool fixedLaw;
    bool gliding;
};
