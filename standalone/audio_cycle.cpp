#include "standalone/audio_cycle.h"

#include <algorithm>

void AudioCycle::addMidi(std::uint32_t frame, const std::uint8_t* bytes, std::size_t size, std::uint32_t frames)
{
    if (size == 0 || size > 3 || eventCount == StandaloneEffect::kMaxEventsPerBlock) return;
    const std::uint8_t status = bytes[0];
    if (status < 0x80 || status >= 0xF0) return;
    MidiEvent& event = events[eventCount++];
    // JACK keeps every message inside its cycle; a frame beyond it would
    // still be due in this block, at its end.
    event.deltaFrames = static_cast<std::int32_t>(std::min(frame, frames == 0 ? 0 : frames - 1));
    for (std::size_t i = 0; i < 3; ++i) event.data[i] = i < size ? bytes[i] : 0;
}

void AudioCycle::run(const float* const* inputs, float* const* outputs, std::uint32_t frames)
{
    inputLevel.hold(LevelMeter::peakOf(inputs, frames));
    if (!running) {
        // The cycle that first sees the request may have begun before the
        // last connection was made; the one after it cannot have.
        if (startSeen)
            running = true;
        else
            startSeen = startRequested.load(std::memory_order_relaxed);
    }
    if (!running) {
        std::fill_n(outputs[0], frames, 0.0f);
        std::fill_n(outputs[1], frames, 0.0f);
        return;
    }
    effect.process(inputs, outputs, static_cast<std::int32_t>(frames), events, eventCount);
    outputLevel.hold(LevelMeter::peakOf(outputs, frames));
    cycles.fetch_add(1, std::memory_order_relaxed);
}
