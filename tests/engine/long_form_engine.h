// The engine's formulas written out once more, step by step and with every
// precision spelled out, for the first samples after construction: while
// both delay lines still answer their start value 0.001, the output needs no
// delay line and no feedback. Independent of the engine's own code: it uses
// std::floor, std::pow and a generator of its own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine_fixture.h"

class LongFormEngine {
public:
    LongFormEngine(const Settings& settings, float autoGlide);

    // A new block: the follower restarts at 0 and the coefficients follow the rate.
    void startBlock(float sampleRate);
    // One sample: returns the left and right outputs.
    std::pair<float, float> step(float inLeft, float inRight);

    // The random offset taken in the voice law, sample by sample.
    std::vector<float> noiseOffsets;
    std::vector<float> randomOffsets;

private:
    static float flushed(float value);
    static double wrapPhase(double x);
    static double fastSine(double x);
    static double smooth(float& state, float coefficient, float input);
    int nextRandom();

    Settings values;
    float autoGlide;
    float tuningCubed, rateCubed, randomSquared;
    double sampleRate = 44100.0;
    double attack = 0.0, release = 0.0, envelope = 0.0;
    float voicePhase = 0, modPhase = 0, modOutput = 0, noiseOffset = 0, heldRandom = 0, randomOffset = 0;
    float envelopeState = 0, glideState = 0, gateState = 0;
    std::uint32_t seed = 1;
};
