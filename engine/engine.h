// The sound engine: the summed input drives two cross-modulated sine
// oscillators with random detune, an input-following gate and two cross-fed
// delay lines, mixed with the dry input. It knows sound only: it reads the
// controls its owner hands it through a feed, and has the feed deliver the
// MIDI due between two samples, without knowing what that does.
//
// The feed is a template argument, not an interface: the block routine
// (engine/engine_block.h) is compiled into its owner with the feed's calls
// seen whole, so composing the engine costs nothing.
//
// Thread classes: create, reset and release at instantiation (or, for reset,
// with the audio thread stopped); process on the audio thread, and every
// call of the feed from inside it.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>

#include "engine/delay_line.h"
#include "engine/engine_state.h"

// What the engine reads from its owner while it runs a block.
template <typename Feed>
concept EngineFeed = requires(Feed feed, std::int32_t position) {
    // The sample rate the host names now (adopted only when usable).
    { feed.hostRate() } -> std::same_as<float>;
    // The block's delay lengths' controls: Delay and Stereo.
    { feed.delayControl() } -> std::same_as<float>;
    { feed.stereoControl() } -> std::same_as<float>;
    // A newly adopted rate re-forms every value that depends on it.
    feed.rateAdopted();
    // The levels that hold for the whole block, read after the above.
    { feed.volumeControl() } -> std::same_as<float>;
    { feed.dryControl() } -> std::same_as<float>;
    // Delivers what is due at position (from 1); answers the position the
    // next event falls due at, Engine::kNothingDue when none is left.
    { feed.deliverDue(position) } -> std::same_as<std::int32_t>;
    // What every sample reads, after the MIDI due at the stretch's first
    // position (the engine holds it to its ranges).
    { feed.controls() } -> std::same_as<EngineControls>;
    // Counts every change to what controls reads; a stretch ends after any
    // sample during which it moved.
    { feed.changeCount() } -> std::same_as<const std::uint32_t&>;
};

class Engine {
public:
    // What a feed's deliverDue answers when no event is left in the block.
    static constexpr std::int32_t kNothingDue = INT32_MAX;

    // Instantiation. All of the engine's memory is taken here; false when
    // any of it cannot be had, and the engine must then never run.
    bool create();
    // The state a fresh engine starts from, at the host's rate.
    void reset(float rate);
    void release();

    // Audio thread: one block, written over the outputs (replacing) or added to them.
    template <EngineFeed Feed>
    void process(const float* const* inputs, float* const* outputs, std::int32_t sampleFrames, bool replacing,
                 Feed& feed);

private:
    friend class EffectTestPeer;

    template <EngineFeed Feed>
    void prepareBlock(Feed& feed);
    // The follower's coefficients depend on the rate alone, so they are
    // formed again only when it changes; 0 is never a rate in use.
    void updateEnvelopeCoefficients(float rate);

    std::unique_ptr<DelayLine> delayLeft;
    std::unique_ptr<DelayLine> delayRight;
    std::unique_ptr<float[]> wetFrame;  // left and right wet signal of the current sample
    EngineState state;                  // smoothers, generator, phases, offsets, feedback
    double cachedSampleRate = 44100.0;  // the rate the engine runs at
    float coefficientRate = 0.0f;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
};
