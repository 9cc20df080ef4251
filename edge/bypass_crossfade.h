// The bypass a plug-in format asks of the effect: on, the output is the dry
// input; off, the effect's own; between the two a linear crossfade of at most
// 10 ms at the current rate, so no switch clicks. The effect runs on in every
// block, bypassed or not (its delays ring on, MIDI and learn keep acting), so
// a fade back meets its output where it is. Bypass belongs to the host's
// session, not to the bank or the state record.
//
// The host may hand the same buffers for input and output: while a fade runs
// or the bypass is on, the dry input is kept aside in scratch made for the
// host's largest block. A longer block than that (a host breaking its word)
// still touches nothing outside its buffers: given separate buffers it needs
// no scratch and fades as usual; given shared ones, the fade jumps to its end
// for that block: off, the effect runs as ever; on, the input passes and the
// effect sits the block out (its pending MIDI dropped with it).
//
// Threads: prepare on the instantiation thread (activation, with the audio
// thread stopped); setBypassed and isBypassed on any thread; process on the
// audio thread, where it allocates nothing, locks nothing and makes no
// system call.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

class Effect;

class BypassCrossfade {
public:
    static constexpr double kLongestFadeSeconds = 0.010;

    // Scratch for blocks of up to maxFrames, the fade's length at rate, and
    // the output settled where the bypass stands (a fresh start needs no fade).
    void prepare(double rate, std::int32_t maxFrames);

    void setBypassed(bool bypassed) { target.store(bypassed, std::memory_order_relaxed); }
    bool isBypassed() const { return target.load(std::memory_order_relaxed); }

    // The block through the effect (Effect::processReplacing, two channels
    // each way) and the bypass. Off and settled, exactly the effect's call.
    void process(Effect& effect, const float* const* inputs, float* const* outputs, std::int32_t frames);

    // The fade's length in samples, as prepare set it.
    std::int32_t fadeFrames() const { return fadeLength; }

private:
    void passDryInSlices(const float* const* inputs, float* const* outputs, std::int32_t frames);

    std::atomic<bool> target{false};
    // Audio thread: how far the fade has come, from 0 (the effect's output)
    // to fadeLength (the dry input).
    std::int32_t fadePosition = 0;
    std::int32_t fadeLength = 1;
    std::int32_t capacity = 0;
    std::unique_ptr<float[]> dryCopy;  // two channels of capacity frames
};
