// The parameters' titles as the panel names them; what each slider's value
// means in the engine's own units, and the text the panel shows for it. The
// formulas are the engine's: Tuning sets the voice's base frequency, Rate the
// modulation oscillator's frequency (without random detune), Delay the right
// line's length, Volume and Dry are plain gains; the other controls read as
// shares of their range.
//
// Any thread (pure functions).
#pragma once

#include <cstddef>
#include <cstdint>

// The title of parameter index (0-11): "Tuning" ... "Dry", "Fix", "Gating",
// without the trailing blanks the effect's own names carry; empty for any
// other index.
const char* parameterTitle(std::int32_t index);

enum class ValueUnit { hertz, milliseconds, decibels, percent };

struct ParameterQuantity {
    double amount;  // in unit; -infinity for a gain of 0
    ValueUnit unit;
};

// The quantity of slider parameter index (0-9) at value (held to 0..1, as the
// engine holds it), with the engine running at sampleRate Hz.
ParameterQuantity parameterQuantity(std::int32_t index, float value, float sampleRate);

// The panel's text for it: "247 Hz", "0.011 Hz", "2177 ms", "-20.0 dB",
// "-inf dB", "40 %". A rate that is no rate gives "- ms" for Delay.
inline constexpr std::size_t kValueTextSize = 16;
void parameterValueText(std::int32_t index, float value, float sampleRate, char (&text)[kValueTextSize]);
