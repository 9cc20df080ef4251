// One process cycle of the program, apart from JACK's calls so that the
// real-time tests can run it on a thread of their own: the cycle's MIDI
// messages become the effect's events at their frames, then the effect
// replaces the outputs.
//
// Threads: requestStart on the main thread; everything else on the process
// thread, where nothing allocates, locks or makes a system call.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "standalone/level_meter.h"
#include "standalone/standalone_effect.h"

class AudioCycle {
public:
    explicit AudioCycle(StandaloneEffect& effect) : effect(effect) {}

    // Start-up is complete (state loaded, connections made): the engine runs
    // from the next cycle but one. Until then the outputs are silent, so the
    // engine's first block sounds where it was connected, none of it lost in
    // a cycle that began before the connections were made.
    void requestStart() { startRequested.store(true, std::memory_order_relaxed); }

    // A new cycle: no messages yet.
    void beginCycle() { eventCount = 0; }
    // A message of this cycle at frame (in the order JACK hands them out).
    // Only channel messages reach the effect; system messages, sysex and
    // messages beyond the cycle's capacity are passed over.
    void addMidi(std::uint32_t frame, const std::uint8_t* bytes, std::size_t size, std::uint32_t frames);
    void run(const float* const* inputs, float* const* outputs, std::uint32_t frames);

    // Cycles the engine has run so far (read by the main thread).
    std::uint64_t engineCycles() const { return cycles.load(std::memory_order_relaxed); }
    // The peaks of the inputs and of the outputs since the last take (main thread).
    float takeInputLevel() { return inputLevel.take(); }
    float takeOutputLevel() { return outputLevel.take(); }

private:
    StandaloneEffect& effect;
    std::atomic<bool> startRequested{false};
    bool startSeen = false;  // process thread only
    bool running = false;    // process thread only
    std::atomic<std::uint64_t> cycles{0};
    LevelMeter inputLevel;
    LevelMeter outputLevel;
    std::int32_t eventCount = 0;
    MidiEvent events[StandaloneEffect::kMaxEventsPerBlock];
};
