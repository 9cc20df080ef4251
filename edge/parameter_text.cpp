#include "edge/parameter_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "editor/parameter_values.h"
#include "interface/control_indices.h"

namespace {

static_assert(kParameterTextSize == kValueTextSize);

constexpr char kOn[] = "On";
constexpr char kOff[] = "Off";
constexpr char kMinusInfinity[] = "-inf";

bool isSwitch(std::int32_t index) { return index == kFix || index == kGating; }

const char* unitOf(std::int32_t index)
{
    if (!isParameterIndex(index) || isSwitch(index)) return "";
    switch (parameterQuantity(index, 0.0f, 44100.0f).unit) {
    case ValueUnit::hertz: return "Hz";
    case ValueUnit::milliseconds: return "ms";
    case ValueUnit::decibels: return "dB";
    case ValueUnit::percent: return "%";
    }
    return "";
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A number as a slider's text holds it: its amount and how many decimals
// it was written with, which tell "10.00 Hz" from "10.0 Hz".
struct Reading {
    double amount;
    int decimals;
};

// Orders readings as the texts of rising values run: by amount, and at one
// amount the text with more decimals first (it stands for the smaller value).
bool before(const Reading& a, const Reading& b)
{
    return a.amount < b.amount || (a.amount == b.amount && a.decimals > b.decimals);
}
bool same(const Reading& a, const Reading& b) { return a.amount == b.amount && a.decimals == b.decimals; }

std::optional<Reading> readSlider(std::string_view text, std::string_view unit, bool silentGain)
{
    text = trimmed(text);
    Reading reading{0.0, 0};
    std::string_view rest;
    if (silentGain && text.size() >= 4 && equalsIgnoringCase(text.substr(0, 4), kMinusInfinity)) {
        reading.amount = -std::numeric_limits<double>::infinity();
        rest = text.substr(4);
    } else {
        // A decimal comma, as a host in such a locale may write it.
        char number[kParameterTextSize * 2] = {};
        std::size_t length = 0;
        while (length < text.size() && length + 1 < sizeof number &&
               (std::strchr("+-.,0123456789", text[length]) != nullptr))
            ++length;
        std::memcpy(number, text.data(), length);
        const char* first = number[0] == '+' ? number + 1 : number;
        if (char* comma = std::strchr(number, ',')) *comma = '.';
        const auto [end, error] = std::from_chars(first, number + length, reading.amount);
        if (error != std::errc() || !std::isfinite(reading.amount)) return std::nullopt;
        if (const char* point = std::strchr(first, '.'); point && point < end) reading.decimals = int(end - point - 1);
        rest = text.substr(std::size_t(end - number));
    }
    rest = trimmed(rest);
    if (!rest.empty() && !equalsIgnoringCase(rest, unit)) return std::nullopt;
    return reading;
}

float valueAt(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// The values 0 to 1 in order, as the bit patterns of positive floats run.
constexpr std::uint32_t kOneBits = 0x3F800000u;

// The first bit pattern from 0 to kOneBits for which reached holds (it holds
// from some point on); kOneBits + 1 when it never does.
template <typename Reached>
std::uint32_t firstReached(Reached reached)
{
    std::uint32_t low = 0;
    std::uint32_t high = kOneBits + 1;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (reached(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

Reading shownReading(std::int32_t index, std::uint32_t bits, float sampleRate)
{
    char text[kParameterTextSize];
    parameterValueText(index, valueAt(bits), sampleRate, text);
    // The panel's own texts always read back; were one not to, it would
    // match nothing.
    return readSlider(text, unitOf(index), true).value_or(Reading{std::numeric_limits<double>::quiet_NaN(), 0});
}

std::optional<float> parseSlider(std::int32_t index, std::string_view text, float sampleRate)
{
    const std::optional<Reading> typed = readSlider(text, unitOf(index), index == kVolume || index == kDry);
    if (!typed) return std::nullopt;
    const auto amountAt = [&](std::uint32_t bits) { return parameterQuantity(index, valueAt(bits), sampleRate).amount; };
    if (std::isnan(amountAt(0))) return std::nullopt;  // a Delay without a rate

    // The value whose amount lies nearest to the typed one: the first that
    // reaches it, or the last before.
    std::uint32_t nearest = std::min(firstReached([&](std::uint32_t b) { return amountAt(b) >= typed->amount; }), kOneBits);
    if (nearest > 0 && std::abs(amountAt(nearest - 1) - typed->amount) < std::abs(amountAt(nearest) - typed->amount))
        --nearest;
    if (same(shownReading(index, nearest, sampleRate), *typed)) return valueAt(nearest);

    // A text the panel shows, whose rounding falls the other way at the
    // nearest value ("10.00 Hz" just below 10): the first value that shows it.
    const std::uint32_t shown =
        firstReached([&](std::uint32_t b) { return !before(shownReading(index, b, sampleRate), *typed); });
    if (shown <= kOneBits && same(shownReading(index, shown, sampleRate), *typed)) return valueAt(shown);
    return valueAt(nearest);
}

std::optional<float> parseSwitch(std::string_view text)
{
    text = trimmed(text);
    if (equalsIgnoringCase(text, kOn)) return 1.0f;
    if (equalsIgnoringCase(text, kOff)) return 0.0f;
    double number = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(number)) return std::nullopt;
    return number != 0.0 ? 1.0f : 0.0f;
}

}  // namespace

ParameterDescription describeParameter(std::int32_t index)
{
    return {parameterTitle(index), unitOf(index), isSwitch(index) ? 1 : 0};
}

void formatParameterValue(std::int32_t index, float value, float sampleRate, char (&text)[kParameterTextSize])
{
    if (isSwitch(index))
        std::snprintf(text, sizeof text, "%s", value != 0.0f ? kOn : kOff);
    else if (isParameterIndex(index))
        parameterValueText(index, value, sampleRate, text);
    else
        text[0] = '\0';
}

std::optional<float> parseParameterValue(std::int32_t index, std::string_view text, float sampleRate)
{
    if (isSwitch(index)) return parseSwitch(text);
    if (!isParameterIndex(index)) return std::nullopt;
    return parseSlider(index, text, sampleRate);
}
