// The sound engine's block routine: the summed input drives two
// cross-modulated sine oscillators with random detune, an input-following
// gate and two cross-fed delay lines; the wet result is mixed with the dry
// input, sample by sample, with MIDI delivered between the samples.
//
// The output is chaotic: the slightest difference in one sample grows until
// the sound is another. Every build must therefore evaluate every expression
// alike, and the arithmetic below is written to be read literally: each value
// has the precision of its type (float unless said otherwise), constants take
// the precision of the expression they stand in, C++'s usual conversions
// apply, left to right, and nothing is contracted into fused multiply-adds.
// Where that rule alone did not settle a precision, these readings are taken:
//  - The voice frequency f and the modulation frequency g are floats, like
//    the values they are formed from; the glide smoother's double result is
//    rounded back into f. Only the phase advance f / rate is double.
//  - In the phase modulation terms, Timbre × 2 × v is a float product and only
//    the multiplication by 0.15915507 is double (the phase sums are double).
//  - The smoothed envelope e keeps the smoother's double result; the drive
//    level d = (1 − Mix) × e + Mix × r is formed in double and rounded to float
//    before its flush. The follower's envelope is handed to its smoother
//    (which takes floats) rounded to float.
//  - The release exponent 1 / (9 × sr × 0.001) forms 9 × sr in float, as the
//    host's rate is a float; every other step of both coefficients is double.
//  - The random value u = j × (1/32767) × 2 − 0.5 is float throughout, with
//    1/32767 the float nearest to it.
//
// Apart from that the routine only differs from its plain form in ways that
// cannot change a bit of the output: each control is read once per sample
// (after the sample's MIDI, so a change still lands between two samples), the
// running state is kept in locals for the block, floor is done inline, and
// the follower's coefficients are formed again only when the rate changes.
#include <algorithm>
#include <cmath>

#include "engine/flush.h"
#include "engine/phase_math.h"
#include "platform/relaxed.h"
#include "effect/effect.h"

namespace {

// The formulas are made for controls within 0..1. A loaded bank can mark a
// parameter unclamped and store any finite value in it, which could drive
// the engine to infinities (Feedback 2.0 gives the delay loop a gain of 3.6),
// so every control the engine reads as a quantity is held to that range;
// within it, -0.0 included, the value is left exactly as it is. A value that
// is not a number, seen only while a bank image is being replaced, reads as
// 1 for that moment. Fix, Gating and AutoGlide are only tested against 0 and
// need no bound.
inline float unitBounded(float value) { return std::min(1.0f, std::max(value, 0.0f)); }

// Input beyond ±1e30 is held there (no audio comes near it; with the
// controls held to 0..1 no value in the engine can then overflow), and a
// sample that is not finite is taken as silence.
constexpr float kInputLimit = 1e30f;

inline float boundedInput(float sample)
{
    if (std::fabs(sample) <= kInputLimit) [[likely]] return sample;
    return std::isfinite(sample) ? std::copysign(kInputLimit, sample) : 0.0f;
}

// Adding to what the host's buffer holds can overflow, or carry on what the
// host left there; neither may leave the effect as anything but a number.
inline float finiteOrSilence(float sample) { return std::isfinite(sample) ? sample : 0.0f; }

inline bool isUsableRate(float rate) { return rate > 0.0f && std::isfinite(rate); }

}  // namespace

void Effect::updateEnvelopeCoefficients(float rate)
{
    if (rate == coefficientRate) return;
    // 1 ms (attack) and 9 ms (release) to fall to 1 %.
    attackCoefficient = std::pow(double(0.01f), 1.0 / (rate * 0.001));
    releaseCoefficient = std::pow(double(0.01f), 1.0 / (9 * rate * 0.001));
    coefficientRate = rate;
}

// The block's settings: the follower's coefficients, the delay lengths, and
// a changed sample rate, adopted by re-applying the current program.
void Effect::prepareBlock()
{
    // A rate that is zero, negative or not finite would turn the phases into
    // NaN for good: it is not adopted, and the last usable one stays.
    const float hostRate = getSampleRate();
    const bool hostRateUsable = isUsableRate(hostRate);
    updateEnvelopeCoefficients(hostRateUsable ? hostRate : float(cachedSampleRate));

    const float delay = unitBounded(currentValue(kDelay));
    const float stereo = unitBounded(currentValue(kStereo));
    delayLeft->setDelay(100 + 95900 * (delay * delay) - 3995 * (stereo * stereo));
    delayRight->setDelay(100 + 95900 * (delay * delay));

    if (hostRateUsable && hostRate != cachedSampleRate) {
        cachedSampleRate = hostRate;
        setProgram(getProgram());
    }
}

void Effect::processBlock(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames,
                          bool replacing)
{
    const float* inLeft = inputs[0];
    const float* inRight = inputs[1];
    float* outLeft = outputs[0];
    float* outRight = outputs[1];

    prepareBlock();
    const double attack = attackCoefficient;
    const double release = releaseCoefficient;
    // Volume and Dry hold for the whole block.
    const float volume = unitBounded(currentValue(kVolume));
    const float dry = unitBounded(currentValue(kDry));

    // Nothing but this routine touches the running state, so it lives in a
    // local copy for the block: the compiler can then keep it in registers
    // across the MIDI calls and the output stores.
    const double rate = cachedSampleRate;
    EngineState state = engineState;
    float wetL = 0.0f;
    float wetR = 0.0f;
    double envelope = 0.0;
    DelayLine::Cursor leftLine(*delayLeft);
    DelayLine::Cursor rightLine(*delayRight);

    for (std::int32_t position = 1; position <= sampleFrames; ++position) {
        const std::int32_t nextEvent = loadRelaxed(nextEventIndex);
        if (nextEvent >= 0 && nextEvent < loadRelaxed(pendingCount)) dispatchDueEvents(position);

        // This sample's controls, read once each after its MIDI.
        const float mix = unitBounded(currentValue(kMix));
        const bool gating = currentValue(kGating) != 0;
        const bool fixedLaw = currentValue(kFix) != 0;
        const float fixedRate = fixedLaw ? unitBounded(currentValue(kRate)) : 0.0f;
        const float timbre = unitBounded(currentValue(kTimbre));
        const float tuning3 = unitBounded(loadRelaxed(tuningCubed));
        const float rate3 = unitBounded(loadRelaxed(rateCubed));
        const float random2 = unitBounded(loadRelaxed(randomSquared));
        const float feedback2 = unitBounded(loadRelaxed(feedbackSquared));
        const bool gliding = loadRelaxed(autoGlide) > 0;

        // Input, with a small offset against subnormal numbers.
        const float xL = boundedInput(*inLeft++) + 1e-15f;
        const float xR = boundedInput(*inRight++) + 1e-15f;
        const float s = xL + xR;

        // Envelope follower: attack while the level rises, release otherwise.
        const float level = std::fabs(s);
        envelope = level + (envelope >= level ? release : attack) * (envelope - level);
        const float rawLevel = std::fabs(s + 1e-7f);
        const double smoothed = state.envelopeSmoother.process(float(envelope));
        const float drive = flushed((1 - mix) * smoothed + mix * rawLevel);

        // Voice frequency from the input and the previous sample's modulation.
        const float base = 30 + 7000 * tuning3;
        if (gating) state.modOutput = -state.modOutput;
        const float m = state.modOutput;
        float frequency;
        if (fixedLaw)
            frequency = base * std::fabs(1 + 3.3333333f * s + 9 * fixedRate) *
                        (1 + mix * std::fabs(m - state.noiseOffset + state.randomOffset));
        else
            frequency = base * std::fabs(m - state.noiseOffset + state.randomOffset) * std::fabs(1 + 10 * s);
        if (gliding) frequency = float(state.glideSmoother.process(frequency));
        if (!(frequency > 1e-15f)) frequency = 1e-15f;

        // The voice, phase-modulated by the modulation oscillator.
        state.voicePhase = float(wrapPhase(state.voicePhase + frequency / rate));
        const float voicePhaseModulated = float(wrapPhase(state.voicePhase + 2 * m * 0.15915507));
        float v = float(fastSine(voicePhaseModulated));

        // The modulation oscillator, phase-modulated by the voice.
        const float modulationFrequency =
            std::fabs(state.randomOffset + 1.1f) * (111 * rate3 + 0.01f);
        const float previousModulationPhase = state.modPhase;
        state.modPhase = float(wrapPhase(state.modPhase + modulationFrequency / rate));
        const float modulationPhaseModulated =
            float(wrapPhase(state.modPhase + timbre * 2 * v * 0.15915507));
        state.modOutput = float(fastSine(modulationPhaseModulated));

        // Random detune: a fresh value every sample, another latched when the
        // modulation rises through zero.
        const float u = state.random.next() * (1.0f / 32767) * 2 - 0.5f;
        state.noiseOffset = 2.2f * mix - 1.1f >= state.modOutput ? 0.0f : u;
        if (state.modOutput - previousModulationPhase > 0 && state.modOutput < 1e-7f) state.heldRandom = u;
        state.randomOffset = state.heldRandom * 4 * random2;

        if (gating) v = float(v * state.gateSmoother.process(2 * drive));

        // Two delay lines, each fed with its own and a third of the other's
        // feedback from the previous sample.
        const float yL = leftLine.process(v + state.feedbackLeft + state.feedbackRight * 0.33333334f);
        wetL = (yL + v) * 0.5f;
        const float yR = rightLine.process(v + state.feedbackRight + state.feedbackLeft * 0.33333334f);
        wetR = (yR + v) * 0.5f;
        const float feedbackGain = 0.9f * feedback2;
        state.feedbackLeft = flushed(feedbackGain * wetL);
        state.feedbackRight = flushed(feedbackGain * wetR);

        // The dry term keeps the input's offset. Tiny Volume or Dry values
        // would make the output subnormal, which slows whatever follows us.
        if (replacing) {
            *outLeft++ = flushed(xL * dry + wetL * volume);
            *outRight++ = flushed(xR * dry + wetR * volume);
        } else {
            *outLeft = flushed(finiteOrSilence((xL * dry + *outLeft) + wetL * volume));
            ++outLeft;
            *outRight = flushed(finiteOrSilence((xR * dry + *outRight) + wetR * volume));
            ++outRight;
        }
    }

    engineState = state;
    if (sampleFrames > 0) {
        wetFrame[0] = wetL;
        wetFrame[1] = wetR;
    }

    // Events not delivered by now are lost with the list.
    dropPendingEvents();
}
