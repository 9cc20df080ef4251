/*
 * Renders the opening samples of a sound one at a time, in plain arithmetic. The constructor
 * derives powers of three settings, startBlock() sets the follower's coefficients, and step()
 * takes an input pair through the envelope, the voice law, two phase-modulated sines and the final
 * mix. The members carry state from sample to sample, so step() has to run in sample order and
 * after startBlock(), until which attack and release are 0. Casts to float and double fix where
 * each result is rounded; moving one can change the output bits.
 */
#include "long_form_engine.h"

#include <bit>
#include <cmath>

LongFormEngine::LongFormEngine(const Settings& settings, float glide) : values(settings), autoGlide(glide)
{
    const double tuning = settings[kTuning], rate = settings[kRate], random = settings[kRandom];
    tuningCubed = float(tuning * tuning * tuning);
    rateCubed = float(rate * rate * rate);
    randomSquared = float(random * random);
}

// Zero exponent bits mean zero or a denormal, so 1e-40f becomes 0, and so does -0.
float LongFormEngine::flushed(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0 ? 0.0f : value;
}

// The result lies from -0.5 up to but not including 0.5: 0.75 gives 0.75 - floor(1.25) = -0.25.
double LongFormEngine::wrapPhase(double x) { return x - std::floor(x + 0.5); }

// Expects a phase in cycles, already wrapped to -0.5..0.5. The factors vanish at 0 and at both
// ends, and x alone carries the sign; 0.25 gives about 1.
double LongFormEngine::fastSine(double x)
{
    const double a = std::fabs(x);
    double y = 68.5949 * x;
    y = y * (a + 0.232963);
    y = y * (a - 0.5);
    y = y * (a - 0.732963);
    return y;
}

// Returns the new value before flushing, while the state keeps the flushed one.
double LongFormEngine::smooth(float& state, float coefficient, float input)
{
    const float difference = input - state;
    const float covered = coefficient * difference;
    const float next = state + covered;
    state = flushed(next);
    return double(next);
}

// Unsigned arithmetic wraps at 32 bits. Seed 1 becomes 2745024, whose upper half gives 41 as the
// first number; the range is 0 to 32767.
int LongFormEngine::nextRandom()
{
    seed = seed * 214013u + 2531011u;
    return int((seed >> 16) & 0x7FFFu);
}

void LongFormEngine::startBlock(float rate)
{
    sampleRate = double(rate);
    const double base = double(0.01f);
    // The distance to the input shrinks to 1% in a thousandth of the rate, 44.1 samples at 44100;
    // the release takes nine times as long.
    attack = std::pow(base, 1.0 / (double(rate) * 0.001));
    const float nineRates = 9.0f * rate;
    release = std::pow(base, 1.0 / (double(nineRates) * 0.001));
    envelope = 0.0;
}

std::pair<float, float> LongFormEngine::step(float inLeft, float inRight)
{
    const float mix = values[kMix], timbre = values[kTimbre], rate = values[kRate];
    const bool fix = values[kFix] != 0.0f, gating = values[kGating] != 0.0f;
    // These three are tied to 44100 and do not follow sampleRate.
    const float gateCoefficient = 6.28319f * 2100.0f / 44100.0f;
    const float glideCoefficient = 6.28319f * 15.0f / 44100.0f;
    const float envelopeCoefficient = 6.28319f * 20.0f / 44100.0f;

    const float xL = inLeft + 1e-15f;
    const float xR = inRight + 1e-15f;
    const float s = xL + xR;

    const float h = std::fabs(s);
    const double k = envelope >= double(h) ? release : attack;
    envelope = double(h) + k * (envelope - double(h));
    const float r = std::fabs(s + 1e-7f);
    const double e = smooth(envelopeState, envelopeCoefficient, float(envelope));
    const double dWide = double(1.0f - mix) * e + double(mix * r);
    const float d = flushed(float(dWide));

    const float b = 30.0f + 7000.0f * tuningCubed;
    if (gating) modOutput = -modOutput;
    const float m = modOutput;
    const float t = (m - noiseOffset) + randomOffset;
    // Recorded before the updates below, so each entry is the offset this sample really used.
    noiseOffsets.push_back(noiseOffset);
    randomOffsets.push_back(randomOffset);
    float f;
    if (fix) {
        const float inner = std::fabs((1.0f + 3.3333333f * s) + 9.0f * rate);
        f = (b * inner) * (1.0f + mix * std::fabs(t));
    } else {
        f = (b * std::fabs(t)) * std::fabs(1.0f + 10.0f * s);
    }
    if (autoGlide > 0.0f) f = float(smooth(glideState, glideCoefficient, f));
    // The negated test also catches a value that is not a number.
    if (!(f > 1e-15f)) f = 1e-15f;

    voicePhase = float(wrapPhase(double(voicePhase) + double(f) / sampleRate));
    const float p1 = float(wrapPhase(double(voicePhase) + double(2.0f * m) * 0.15915507));
    float v = float(fastSine(double(p1)));

    const float g = std::fabs(randomOffset + 1.1f) * (111.0f * rateCubed + 0.01f);
    const float p0 = modPhase;
    modPhase = float(wrapPhase(double(modPhase) + double(g) / sampleRate));
    const float depth = (timbre * 2.0f) * v;
    const float p2 = float(wrapPhase(double(modPhase) + double(depth) * 0.15915507));
    modOutput = float(fastSine(double(p2)));

    const int j = nextRandom();
    // Runs from -0.5 for 0 to 1.5 for 32767. A number is drawn every sample, used or not, which
    // keeps the sequence in step.
    const float u = (float(j) * (1.0f / 32767.0f)) * 2.0f - 0.5f;
    // With mix at 1 the threshold of 1.1 lies above the sine's peak, so the offset stays 0; with
    // mix at 0 it is -1.1 and every sample takes new noise.
    noiseOffset = (2.2f * mix - 1.1f >= modOutput) ? 0.0f : u;
    if (modOutput - p0 > 0.0f && modOutput < 1e-7f) heldRandom = u;
    randomOffset = (heldRandom * 4.0f) * randomSquared;

    if (gating) v = float(double(v) * smooth(gateState, gateCoefficient, 2.0f * d));

    // Neither line has been filled yet: each answers 0.001.
    const float wetL = (0.001f + v) * 0.5f;
    const float wetR = (0.001f + v) * 0.5f;
    return {flushed(xL * values[kDry] + wetL * values[kVolume]), flushed(xR * values[kDry] + wetR * values[kVolume])};
}
