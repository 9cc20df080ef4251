// The parameters as hosts name and show them, and texts typed back.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <string>
#include <vector>

#include "edge/parameter_text.h"
#include "interface/control_indices.h"

namespace {

// Checks parameter texts in both directions: the formatter's text for a value, and the parser's
// value for a text. Both take the sample rate, because a delay in milliseconds depends on it. Many
// neighbouring floats share one text, so the round trip never compares values: it formats the
// parsed value again and compares the texts. forEachShownText supplies each text a slider can
// show, and a table of typed texts covers units, case, clamping and refusals.
std::string textOf(std::int32_t index, float value, float rate)
{
    char text[kParameterTextSize];
    formatParameterValue(index, value, rate, text);
    return text;
}

TEST(ParameterTextTest, TitlesUnitsAndSteps)
{
    // Listed in the order of the parameter indices. One step marks the two switches, none a
    // continuous slider.
    const struct {
        const char* title;
        const char* unit;
        std::int32_t steps;
    } expected[kNumParameters] = {
        {"Tuning", "Hz", 0}, {"Rate", "Hz", 0},     {"Random", "%", 0}, {"Mix", "%", 0},
        {"Timbre", "%", 0},  {"Stereo", "%", 0},    {"Delay", "ms", 0}, {"Feedback", "%", 0},
        {"Volume", "dB", 0}, {"Dry", "dB", 0},      {"Fix", "", 1},     {"Gating", "", 1},
    };
    for (std::int32_t i = 0; i < kNumParameters; ++i) {
        const ParameterDescription d = describeParameter(i);
        EXPECT_STREQ(d.title, expected[i].title) << i;
        EXPECT_STREQ(d.unit, expected[i].unit) << i;
        EXPECT_EQ(d.stepCount, expected[i].steps) << i;
    }
    // Indices on both sides of the valid range give empty texts and no value instead of reading
    // outside a table.
    for (std::int32_t other : {-1, 12, 13, 25}) {
        EXPECT_STREQ(describeParameter(other).title, "") << other;
        EXPECT_EQ(textOf(other, 0.5f, 44100.0f), "") << other;
        EXPECT_FALSE(parseParameterValue(other, "0.5", 44100.0f)) << other;
    }
}

TEST(ParameterTextTest, TextsAreThePanelsAndTheSwitchesOnOrOff)
{
    // The volume row can be worked by hand: 20 * log10(0.2) is -13.98, shown as -14.0 dB, and an
    // amplitude of 0 is -inf. Without a rate a delay has no time to show, hence the dash.
    const struct {
        std::int32_t index;
        float value, rate;
        const char* text;
    } cases[] = {
        {kTuning, 0.0f, 44100.0f, "30.0 Hz"},   {kTuning, 1.0f, 44100.0f, "7030 Hz"},
        {kRate, 0.0f, 44100.0f, "0.011 Hz"},    {kDelay, 0.0f, 44100.0f, "2.27 ms"},
        {kDelay, 1.0f, 48000.0f, "2000 ms"},    {kDelay, 0.5f, 0.0f, "- ms"},
        {kVolume, 0.2f, 44100.0f, "-14.0 dB"},  {kDry, 0.0f, 44100.0f, "-inf dB"},
        {kMix, 0.4f, 44100.0f, "40 %"},         {kFix, 0.0f, 44100.0f, "Off"},
        {kFix, 1.0f, 44100.0f, "On"},           {kGating, 0.25f, 44100.0f, "On"},  // as the engine tests it
    };
    for (const auto& c : cases) EXPECT_EQ(textOf(c.index, c.value, c.rate), c.text) << c.index << " " << c.value;
}

// Every text a slider can show, from its lowest value up: the next text
// starts at the first value that shows another one.
template <typename Visit>
int forEachShownText(std::int32_t index, float rate, Visit visit)
{
    // Floats from 0 to 1 sort in the same order as their bit patterns, so counting the patterns up
    // visits every value in that range once, in rising order.
    constexpr std::uint32_t kOneBits = std::bit_cast<std::uint32_t>(1.0f);
    int count = 0;
    for (std::uint32_t bits = 0; bits <= kOneBits;) {
        const std::string text = textOf(index, std::bit_cast<float>(bits), rate);
        visit(text, std::bit_cast<float>(bits));
        ++count;
        // Everything below low shows the present text, and high is either a pattern known to show
        // another or one past 1.0. This holds only if equal texts lie side by side, as they do
        // when the text follows the value steadily.
        std::uint32_t low = bits + 1, high = kOneBits + 1;
        // Halving takes about thirty formats for each text, where trying each of the billion or so
        // patterns would take far too long.
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            if (textOf(index, std::bit_cast<float>(middle), rate) != text)
                high = middle;
            else
                low = middle + 1;
        }
        // Always at least one pattern further on. After the last text low is kOneBits + 1, which
        // ends the outer loop.
        bits = low;
    }
    return count;
}

TEST(ParameterTextTest, EveryShownTextComesBackAsAValueThatShowsIt)
{
    const auto started = std::chrono::steady_clock::now();
    int texts = 0;
    // Only the delay's text changes with the rate, so only the delay is walked at several.
    const std::vector<float> delayRates = {8000.0f, 44100.0f, 48000.0f, 96000.0f};
    const std::vector<float> otherRates = {44100.0f};
    for (std::int32_t index = 0; index < kFix; ++index)
        for (float rate : index == kDelay ? delayRates : otherRates)
            texts += forEachShownText(index, rate, [&](const std::string& text, float) {
                const std::optional<float> value = parseParameterValue(index, text, rate);
                // Inside the lambda a failed ASSERT leaves just this visit; the walk goes on to
                // the next text.
                ASSERT_TRUE(value) << index << " '" << text << "' at " << rate;
                EXPECT_EQ(textOf(index, *value, rate), text) << index << " at " << rate;
            });
    for (std::int32_t index : {kFix, kGating})
        for (const char* text : {"On", "Off"}) {
            const std::optional<float> value = parseParameterValue(index, text, 44100.0f);
            ASSERT_TRUE(value);
            EXPECT_EQ(textOf(index, *value, 44100.0f), text);
        }
    // The time is printed for information and not checked.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d shown texts read back in %.2f s\n", texts, seconds);
}

TEST(ParameterTextTest, TypedTextsWithAndWithoutUnits)
{
    // Numbers out of range are clamped to the nearest end, so "1 Hz" gives 30.0 Hz and "99999 Hz"
    // gives 7030 Hz, but a wrong unit or trailing text is refused. A comma works as the decimal
    // point, and -inf is accepted only where the scale is in dB.
    const struct {
        std::int32_t index;
        const char* typed;
        const char* shown;  // null: refused
    } cases[] = {
        {kTuning, "30.1 Hz", "30.1 Hz"},   {kTuning, "30.1hz", "30.1 Hz"},  {kTuning, " 30.1  HZ ", "30.1 Hz"},
        {kTuning, "30.1", "30.1 Hz"},      {kTuning, "30,1 Hz", "30.1 Hz"}, {kTuning, "+30.1", "30.1 Hz"},
        {kTuning, "30", "30.0 Hz"},        {kTuning, "35.123 Hz", "35.1 Hz"}, {kTuning, "1 Hz", "30.0 Hz"},
        {kTuning, "99999 Hz", "7030 Hz"},  {kMix, "40%", "40 %"},           {kMix, "-5 %", "0 %"},
        {kMix, "250", "100 %"},            {kDelay, "100 MS", "100 ms"},    {kVolume, "-inf", "-inf dB"},
        {kVolume, "-INF dB", "-inf dB"},   {kVolume, "-14 db", "-14.0 dB"}, {kVolume, "6 dB", "0.0 dB"},
        {kFix, "on", "On"},                {kGating, " OFF ", "Off"},       {kFix, "1", "On"},
        {kGating, "0.0", "Off"},
        {kTuning, "", nullptr},            {kTuning, "Hz", nullptr},        {kTuning, "12 kHz", nullptr},
        {kTuning, "12 Hz x", nullptr},     {kTuning, "-inf", nullptr},      {kTuning, "inf", nullptr},
        {kTuning, "nan", nullptr},         {kTuning, "1.2.3", nullptr},     {kMix, "40 Hz", nullptr},
        {kVolume, "+inf dB", nullptr},     {kFix, "maybe", nullptr},        {kGating, "", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<float> value = parseParameterValue(c.index, c.typed, 44100.0f);
        if (!c.shown) {
            EXPECT_FALSE(value) << c.index << " '" << c.typed << "'";
            continue;
        }
        ASSERT_TRUE(value) << c.index << " '" << c.typed << "'";
        // The parsed value must stay in 0 to 1 even when the typed number lies far outside the
        // slider.
        EXPECT_GE(*value, 0.0f);
        EXPECT_LE(*value, 1.0f);
        EXPECT_EQ(textOf(c.index, *value, 44100.0f), c.shown) << c.index << " '" << c.typed << "'";
    }
    EXPECT_FALSE(parseParameterValue(kDelay, "100 ms", 0.0f)) << "no rate, no time";
}

}  // namespace
