// The twelve parameters as a host names and shows them, in the editor's
// units: titles as the panel names them, unit labels, step counts, and the
// value texts the panel shows ("30.0 Hz", "0.011 Hz", "2177 ms", "-14.0 dB",
// "-inf dB", "40 %"; Fix and Gating "On" or "Off", as the engine tests them
// against 0), with the way back from a text a user typed.
//
// Any thread (pure functions; nothing allocated).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

struct ParameterDescription {
    const char* title;       // "Tuning" ... "Gating"; "" for an index that is no parameter
    const char* unit;        // "Hz", "ms", "dB", "%"; "" for the switches
    std::int32_t stepCount;  // 0 continuous, 1 a switch (off, on)
};
ParameterDescription describeParameter(std::int32_t index);

// The text of index's value, with the engine running at sampleRate Hz (Delay
// is a whole number of samples); empty for an index that is no parameter.
inline constexpr std::size_t kParameterTextSize = 16;
void formatParameterValue(std::int32_t index, float value, float sampleRate, char (&text)[kParameterTextSize]);

// The value (0 to 1) a text stands for: a number with or without the unit
// (any case, blanks around it; a decimal comma too), "-inf" for a silent
// gain, "On" or "Off" (or a number, 0 for off) for a switch. Every text
// formatParameterValue gives comes back as a value that gives that text
// again; any other number takes the value nearest to it, held to the range.
// Nothing for a text that names no value of index (or a Delay at a rate that
// is no rate).
std::optional<float> parseParameterValue(std::int32_t index, std::string_view text, float sampleRate);
