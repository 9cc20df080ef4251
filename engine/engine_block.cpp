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
// cannot change a bit of the output. The samples run in stretches between two
// MIDI deliveries; a stretch reads the controls once, after its MIDI, and ends
// after any sample during which the effect counted a change, so every sample
// sees what reading each control anew would have given it (a change lands
// between two samples). The oscillators live in registers for the stretch,
// floor is done inline, the follower's coefficient is picked by index, and
// its coefficients are formed again only when the rate changes.
#include <algorithm>
#include <cmath>

#include "engine/flush.h"
#include "engine/hundredth_power.h"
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

// What holds for the whole block.
struct BlockSettings {
    double rate;
    double followerCoefficients[2];  // attack, release
    float volume;  // Volume and Dry hold for the whole block
    float dry;
};

// The block's running values. The follower's envelope and the wet signal
// start afresh with every block; the rest is the engine's state.
struct BlockRun {
    EngineState state;
    double envelope = 0.0;
    float wetL = 0.0f;
    float wetR = 0.0f;
};

// The steps of one sample, in the order the sample takes them.

// Voice frequency from the input and the previous sample's modulation m.
[[gnu::always_inline]] inline float voiceFrequency(const Oscillators& o, OnePoleSmoother& glide,
                                                   const EngineControls& c, float s, float m)
{
    const float base = 30 + 7000 * c.tuning3;
    float frequency;
    if (c.fixedLaw)
        frequency = base * std::fabs(1 + 3.3333333f * s + 9 * c.fixedRate) *
                    (1 + c.mix * std::fabs(m - o.noiseOffset + o.randomOffset));
    else
        frequency = base * std::fabs(m - o.noiseOffset + o.randomOffset) * std::fabs(1 + 10 * s);
    if (c.gliding) frequency = float(glide.process(frequency));
    if (!(frequency > 1e-15f)) frequency = 1e-15f;
    return frequency;
}

// The voice, phase-modulated by the modulation oscillator; answers it.
[[gnu::always_inline]] inline float runVoice(Oscillators& o, double rate, float frequency, float m)
{
    o.voicePhase = float(wrapPhase(o.voicePhase + frequency / rate));
    const float voicePhaseModulated = float(wrapPhase(o.voicePhase + 2 * m * 0.15915507));
    return float(fastSine(voicePhaseModulated));
}

// The modulation oscillator, phase-modulated by the voice v.
[[gnu::always_inline]] inline void runModulation(Oscillators& o, double rate, const EngineControls& c, float v)
{
    const float modulationFrequency = std::fabs(o.randomOffset + 1.1f) * (111 * c.rate3 + 0.01f);
    o.modPhase = float(wrapPhase(o.modPhase + modulationFrequency / rate));
    const float modulationPhaseModulated = float(wrapPhase(o.modPhase + c.timbre * 2 * v * 0.15915507));
    o.modOutput = float(fastSine(modulationPhaseModulated));
}

// Random detune: a fresh value every sample, another latched when the
// modulation rises through zero.
[[gnu::always_inline]] inline void detune(Oscillators& o, const EngineControls& c, float previousModulationPhase)
{
    const float u = o.random.next() * (1.0f / 32767) * 2 - 0.5f;
    o.noiseOffset = 2.2f * c.mix - 1.1f >= o.modOutput ? 0.0f : u;
    if (o.modOutput - previousModulationPhase > 0 && o.modOutput < 1e-7f) o.heldRandom = u;
    o.randomOffset = o.heldRandom * 4 * c.random2;
}

// Envelope follower (attack while the level rises, release otherwise), and
// the drive level formed from it. With noise at the input the choice is a
// coin toss no branch predictor wins, so it is an index, not a branch.
[[gnu::always_inline]] inline float driveLevel(BlockRun& run, const BlockSettings& block, float s, float mix)
{
    const float level = std::fabs(s);
    run.envelope = level + block.followerCoefficients[run.envelope >= level] * (run.envelope - level);
    const float rawLevel = std::fabs(s + 1e-7f);
    const double smoothed = run.state.envelopeSmoother.process(float(run.envelope));
    return flushed((1 - mix) * smoothed + mix * rawLevel);
}

// Two delay lines, each fed with its own and a third of the other's feedback
// from the previous sample.
[[gnu::always_inline]] inline void runDelays(BlockRun& run, DelayLine::Cursor& left, DelayLine::Cursor& right,
                                             float v, float feedback2)
{
    EngineState& state = run.state;
    const float yL = left.process(v + state.feedbackLeft + state.feedbackRight * 0.33333334f);
    run.wetL = (yL + v) * 0.5f;
    const float yR = right.process(v + state.feedbackRight + state.feedbackLeft * 0.33333334f);
    run.wetR = (yR + v) * 0.5f;
    const float feedbackGain = 0.9f * feedback2;
    state.feedbackLeft = flushed(feedbackGain * run.wetL);
    state.feedbackRight = flushed(feedbackGain * run.wetR);
}

// The host's buffers for a stretch of samples.
struct Stretch {
    const float* inLeft;
    const float* inRight;
    float* outLeft;
    float* outRight;
    std::int32_t frames;
};

// The samples of one stretch, out of line so that no call in the loop forces
// the oscillators out of registers. Stops early, after the sample in hand,
// when changes no longer reads seen; answers the samples done.
template <bool kReplacing>
[[gnu::noinline]] std::int32_t renderStretch(BlockRun& run, const BlockSettings& block, const EngineControls c,
                                             const std::uint32_t& changes, std::uint32_t seen,
                                             DelayLine& leftLine, DelayLine& rightLine, const Stretch& stretch)
{
    // The chain's state in locals for the stretch, so that it stays in registers.
    Oscillators o = run.state.oscillators;
    DelayLine::Cursor left(leftLine);
    DelayLine::Cursor right(rightLine);
    const float* const inLeft = stretch.inLeft;
    const float* const inRight = stretch.inRight;
    float* const outLeft = stretch.outLeft;
    float* const outRight = stretch.outRight;
    const std::int32_t frames = stretch.frames;
    const double rate = block.rate;

    std::int32_t i = 0;
    while (i < frames) {
        // Input, with a small offset against subnormal numbers.
        const float xL = boundedInput(inLeft[i]) + 1e-15f;
        const float xR = boundedInput(inRight[i]) + 1e-15f;
        const float s = xL + xR;

        if (c.gating) o.modOutput = -o.modOutput;
        const float m = o.modOutput;
        const float frequency = voiceFrequency(o, run.state.glideSmoother, c, s, m);
        float v = runVoice(o, rate, frequency, m);
        const float previousModulationPhase = o.modPhase;
        runModulation(o, rate, c, v);
        detune(o, c, previousModulationPhase);
        // The follower runs beside the oscillators; the gate applies it to
        // the voice on its way to the delay lines.
        const float drive = driveLevel(run, block, s, c.mix);
        if (c.gating) v = float(v * run.state.gateSmoother.process(2 * drive));
        runDelays(run, left, right, v, c.feedback2);

        // The dry term keeps the input's offset. Tiny Volume or Dry values
        // would make the output subnormal, which slows whatever follows us.
        if constexpr (kReplacing) {
            outLeft[i] = flushed(xL * block.dry + run.wetL * block.volume);
            outRight[i] = flushed(xR * block.dry + run.wetR * block.volume);
        } else {
            outLeft[i] = flushed(finiteOrSilence((xL * block.dry + outLeft[i]) + run.wetL * block.volume));
            outRight[i] = flushed(finiteOrSilence((xR * block.dry + outRight[i]) + run.wetR * block.volume));
        }
        ++i;
        if (loadAcquired(changes) != seen) [[unlikely]] break;
    }
    run.state.oscillators = o;
    return i;
}

}  // namespace

void Effect::updateEnvelopeCoefficients(float rate)
{
    if (rate == coefficientRate) return;
    // 1 ms (attack) and 9 ms (release) to fall to 1 %, as double(0.01f)
    // raised to 1 / samples, by our own routine: the C library's pow rounds
    // the last bit differently on different CPUs at some rates.
    attackCoefficient = hundredthPower(1.0 / (rate * 0.001));
    releaseCoefficient = hundredthPower(1.0 / (9 * rate * 0.001));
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

// What every sample reads, held to the ranges the formulas are made for.
// Called after the MIDI due at the stretch's first position.
EngineControls Effect::engineControls() const
{
    EngineControls c;
    c.mix = unitBounded(currentValue(kMix));
    c.gating = currentValue(kGating) != 0;
    c.fixedLaw = currentValue(kFix) != 0;
    c.fixedRate = c.fixedLaw ? unitBounded(currentValue(kRate)) : 0.0f;
    c.timbre = unitBounded(currentValue(kTimbre));
    c.tuning3 = unitBounded(loadRelaxed(tuningCubed));
    c.rate3 = unitBounded(loadRelaxed(rateCubed));
    c.random2 = unitBounded(loadRelaxed(randomSquared));
    c.feedback2 = unitBounded(loadRelaxed(feedbackSquared));
    c.gliding = loadRelaxed(autoGlide) > 0;
    return c;
}

void Effect::processBlock(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames,
                          bool replacing)
{
    prepareBlock();
    const BlockSettings block{cachedSampleRate, {attackCoefficient, releaseCoefficient},
                              unitBounded(currentValue(kVolume)), unitBounded(currentValue(kDry))};
    BlockRun run;
    run.state = engineState;

    // Stretch by stretch: the MIDI due at a stretch's first position is
    // delivered before it, and it ends where the next event falls due or
    // after a sample during which the controls changed.
    for (std::int32_t done = 0; done < sampleFrames;) {
        const std::int32_t position = done + 1;  // positions count from 1
        const std::int32_t nextEvent = loadRelaxed(nextEventIndex);
        const std::int32_t nextDue =
            nextEvent >= 0 && nextEvent < loadRelaxed(pendingCount) ? dispatchDueEvents(position) : kNoEventDue;
        // The count first: a change from here on ends the stretch.
        const std::uint32_t seen = loadAcquired(controlChanges);
        const EngineControls controls = engineControls();
        const Stretch stretch{inputs[0] + done, inputs[1] + done, outputs[0] + done, outputs[1] + done,
                              std::min(nextDue - position, sampleFrames - done)};
        done += replacing ? renderStretch<true>(run, block, controls, controlChanges, seen, *delayLeft, *delayRight,
                                                stretch)
                          : renderStretch<false>(run, block, controls, controlChanges, seen, *delayLeft, *delayRight,
                                                 stretch);
    }

    engineState = run.state;
    if (sampleFrames > 0) {
        wetFrame[0] = run.wetL;
        wetFrame[1] = run.wetR;
    }

    // Events not delivered by now are lost with the list.
    dropPendingEvents();
}
