/*
 * Turns a control's 0..1 value into a quantity in the engine's unit and then into a short text.
 * parameterQuantity picks the formula by index; parameterValueText looks only at the unit that
 * comes back. Cases without a finite number travel in the amount itself, as NaN for a delay
 * without a usable rate and as -infinity for silence, and get fixed texts.
 */
#include "editor/parameter_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "interface/control_indices.h"

namespace {

// The engine's numbers: base frequency 30 + 7000 Tuning^3 Hz; modulation
// frequency |q + 1.1| (111 Rate^3 + 0.01) Hz with the random offset q at 0;
// delay 100 + 95900 Delay^2 samples, rounded up to whole samples, at most the
// line's 96000.
constexpr double kBaseFrequency = 30.0;
constexpr double kTuningSpan = 7000.0;
constexpr double kModulationScale = 1.1;
constexpr double kRateSpan = 111.0;
constexpr double kRateFloor = 0.01;
constexpr double kShortestDelay = 100.0;
constexpr double kDelaySpan = 95900.0;
constexpr double kLongestDelay = 96000.0;

constexpr const char* kTitles[kNumParameters] = {"Tuning", "Rate",     "Random", "Mix", "Timbre", "Stereo",
                                                "Delay",  "Feedback", "Volume", "Dry", "Fix",    "Gating"};

float unitBounded(float value) { return value >= 0.0f ? std::min(value, 1.0f) : 0.0f; }  // NaN too

// NaN fails the first comparison; infinity must be refused too, or every delay would read as 0 ms.
bool isUsableRate(float rate) { return rate > 0.0f && std::isfinite(rate); }

// Fewer decimals as the number grows, so the text keeps about three digits.
int decimalsFor(double magnitude, int most)
{
    // With most at 3, 0.011 keeps three decimals, 30 gets one and 247 none. The size is judged
    // before rounding, so 9.996 prints as "10.00".
    if (magnitude < 1.0) return most;
    if (magnitude < 10.0) return std::min(most, 2);
    if (magnitude < 100.0) return std::min(most, 1);
    return 0;
}

}  // namespace

const char* parameterTitle(std::int32_t index) { return isParameterIndex(index) ? kTitles[index] : ""; }

ParameterQuantity parameterQuantity(std::int32_t index, float value, float sampleRate)
{
    const double v = unitBounded(value);
    switch (index) {
    case kTuning:
        // Tuning 0.5 gives 30 + 7000 * 0.125 = 905 Hz.
        return {kBaseFrequency + kTuningSpan * (v * v * v), ValueUnit::hertz};
    case kRate:
        return {kModulationScale * (kRateSpan * (v * v * v) + kRateFloor), ValueUnit::hertz};
    case kDelay: {
        // Formed in single precision, as the engine asks the line for it.
        const float d = float(v);
        // Double precision could land on the other side of a whole number and round up to a
        // different sample count. Value 0.5 gives 100 + 95900 * 0.25 = 24075 samples, about 502 ms
        // at 48000 Hz.
        const float request = float(kShortestDelay) + float(kDelaySpan) * (d * d);
        const double samples = std::min(std::ceil(double(request)), kLongestDelay);
        const double rate = isUsableRate(sampleRate) ? sampleRate : std::numeric_limits<double>::quiet_NaN();
        return {samples * 1000.0 / rate, ValueUnit::milliseconds};
    }
    case kVolume:
    case kDry:
        // Zero is handled apart from the logarithm; a gain of 0.1 gives -20 dB.
        return {v > 0.0 ? 20.0 * std::log10(v) : -std::numeric_limits<double>::infinity(), ValueUnit::decibels};
    // Switches and indexes outside the set also end here, as percentages.
    default:
        return {100.0 * v, ValueUnit::percent};
    }
}

void parameterValueText(std::int32_t index, float value, float sampleRate, char (&text)[kValueTextSize])
{
    const ParameterQuantity quantity = parameterQuantity(index, value, sampleRate);
    const double amount = quantity.amount;
    switch (quantity.unit) {
    case ValueUnit::hertz:
        std::snprintf(text, sizeof text, "%.*f Hz", decimalsFor(amount, 3), amount);
        return;
    case ValueUnit::milliseconds:
        // NaN is caught here because decimalsFor would find it below no limit and print it as a
        // number.
        if (std::isnan(amount))
            std::snprintf(text, sizeof text, "- ms");
        else
            std::snprintf(text, sizeof text, "%.*f ms", decimalsFor(amount, 2), amount);
        return;
    case ValueUnit::decibels:
        if (std::isinf(amount))
            std::snprintf(text, sizeof text, "-inf dB");
        else  // no "-0.0" just below unity
            std::snprintf(text, sizeof text, "%.1f dB", amount > -0.05 ? 0.0 : amount);
        return;
    case ValueUnit::percent:
        std::snprintf(text, sizeof text, "%.0f %%", amount);
        return;
    }
}
