// What the panel reads out beside its controls: each slider's value in the
// engine's unit, the names and values legible wherever the handle is, and
// the current program's number and name.
#include <cmath>
#include <limits>
#include <string>

#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor/parameter_values.h"
#include "editor_fixture.h"
#include "platform/gui/text.h"
#include "tests/support/effect_test_peer.h"
#include "tests/support/editor_test_peer.h"

namespace {

constexpr float kValues[] = {0.0f, 0.05f, 0.3f, 0.5f, 0.77f, 1.0f};
constexpr float kSampleRate = 48000.0f;

// One block of a steady input through the core; answers the left output's
// first sample.
float steadyBlock(Effect& effect, float level)
{
    float left[8], right[8], outLeft[8] = {}, outRight[8] = {};
    std::fill(std::begin(left), std::end(left), level);
    std::fill(std::begin(right), std::end(right), level);
    const float* inputs[2] = {left, right};
    float* outputs[2] = {outLeft, outRight};
    effect.processReplacing(inputs, outputs, 8);
    return outLeft[0];
}

TEST(ParameterValuesTest, EachQuantityIsWhatTheEngineMakesOfTheValue)
{
    Effect effect(nullptr, kSampleRate);
    effect.setSampleRate(kSampleRate);
    for (const float v : kValues) {
        SCOPED_TRACE(v);
        effect.setParameter(kTuning, v);
        effect.setParameter(kRate, v);
        effect.setParameter(kDelay, v);
        effect.setParameter(kVolume, 0.0f);
        effect.setParameter(kDry, v);
        const double base = 30.0 + 7000.0 * double(EffectTestPeer::tuningCubed(effect));
        EXPECT_NEAR(parameterQuantity(kTuning, v, kSampleRate).amount, base, base * 1e-6);
        const double modulation = 1.1 * (111.0 * double(EffectTestPeer::rateCubed(effect)) + 0.01);
        EXPECT_NEAR(parameterQuantity(kRate, v, kSampleRate).amount, modulation, modulation * 1e-6);

        // The dry path alone, Volume at 0: the output is the input times the gain.
        const float gain = steadyBlock(effect, 0.5f) / 0.5f;
        const double delayMs = EffectTestPeer::rightDelay(effect) * 1000.0 / kSampleRate;
        EXPECT_DOUBLE_EQ(parameterQuantity(kDelay, v, kSampleRate).amount, delayMs);
        const ParameterQuantity dry = parameterQuantity(kDry, v, kSampleRate);
        if (gain == 0.0f)
            EXPECT_EQ(dry.amount, -std::numeric_limits<double>::infinity());
        else
            EXPECT_NEAR(dry.amount, 20.0 * std::log10(gain), 1e-4);
        EXPECT_EQ(parameterQuantity(kVolume, v, kSampleRate).amount, dry.amount) << "both are plain gains";
        for (const int shared : {kRandom, kMix, kTimbre, kStereo, kFeedback})
            EXPECT_NEAR(parameterQuantity(shared, v, kSampleRate).amount, 100.0 * v, 1e-4) << shared;
    }
    EXPECT_EQ(parameterQuantity(kTuning, 2.0f, kSampleRate).amount, 7030.0) << "held to the range";
    EXPECT_EQ(parameterQuantity(kMix, std::numeric_limits<float>::quiet_NaN(), kSampleRate).amount, 0.0);
}

TEST(ParameterValuesTest, TextsCarryTheUnitWithAboutThreeDigits)
{
    const struct {
        int index;
        float value;
        float rate;
        const char* text;
    } cases[] = {
        {kTuning, 0.0f, 44100.0f, "30.0 Hz"},  {kTuning, 1.0f, 44100.0f, "7030 Hz"},
        {kTuning, 0.3f, 44100.0f, "219 Hz"},   {kRate, 0.0f, 44100.0f, "0.011 Hz"},
        {kRate, 1.0f, 44100.0f, "122 Hz"},     {kRate, 0.3f, 44100.0f, "3.31 Hz"},
        {kDelay, 0.0f, 44100.0f, "2.27 ms"},   {kDelay, 1.0f, 48000.0f, "2000 ms"},
        {kDelay, 0.4f, 0.0f, "- ms"},          {kVolume, 0.0f, 44100.0f, "-inf dB"},
        {kVolume, 1.0f, 44100.0f, "0.0 dB"},   {kDry, 0.1f, 44100.0f, "-20.0 dB"},
        {kDry, 0.99999f, 44100.0f, "0.0 dB"},  {kMix, 0.9f, 44100.0f, "90 %"},
        {kFeedback, 0.0f, 44100.0f, "0 %"},
    };
    for (const auto& c : cases) {
        char text[kValueTextSize];
        parameterValueText(c.index, c.value, c.rate, text);
        EXPECT_STREQ(text, c.text) << c.index << " at " << c.value;
    }
}

class PanelReadoutsTest : public EditorTest {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
    }

    ParameterSlider& slider(int index) const { return static_cast<ParameterSlider&>(control(index)); }

    std::string expectedText(int index) const
    {
        char text[kValueTextSize];
        parameterValueText(index, plugin().getParameter(index), plugin().getSampleRate(), text);
        return text;
    }

    std::string programName() const { return EditorTestPeer(editor()).getProgramName()->getText(); }
};

TEST_F(PanelReadoutsTest, NamesAndValuesReadWhereverTheHandleIs)
{
    for (const float v : {0.0f, 0.05f, 0.5f, 1.0f}) {
        for (int i = 0; i < 10; ++i) effect->setParameter(effect, i, v);
        idle();
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(testing::Message() << i << " at " << v);
            ParameterSlider& row = slider(i);
            EXPECT_EQ(row.valueText(), expectedText(i));
            EXPECT_EQ(hiddenPixels(row.getName(), row.nameBox(), TextAlign::left), 0);
            EXPECT_EQ(hiddenPixels(row.valueText(), row.valueBox(), TextAlign::right), 0);
        }
    }
    EXPECT_EQ(slider(kRandom).getName(), "Random") << "no trailing blanks on the panel";
}

TEST_F(PanelReadoutsTest, ValuesFollowTheHostMidiAndPrograms)
{
    effect->setParameter(effect, kDry, 0.1f);
    idle();
    EXPECT_EQ(slider(kDry).valueText(), "-20.0 dB");

    plugin().setParameter(kLearnIndex, float(kTuning));
    playMidi(plugin(), 40, 127);
    idle();
    EXPECT_EQ(slider(kTuning).valueText(), "7030 Hz");

    dispatch(effSetProgram, 0, 5);
    idle();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(slider(i).valueText(), expectedText(i)) << i;

    plugin().setSampleRate(96000.0f);
    idle();
    EXPECT_EQ(slider(kDelay).valueText(), expectedText(kDelay)) << "delay times follow the rate";
}

TEST_F(PanelReadoutsTest, TheProgramsNumberAndNameFollowMidiChunksAndRenames)
{
    EXPECT_EQ(programName(), "1 Rombo");
    EXPECT_EQ(hiddenPixels("1 Rombo", EditorTestPeer(editor()).getProgramName()->getViewSize(), TextAlign::left), 0);

    playMidi(plugin(), -1, 5);
    idle();
    EXPECT_EQ(programName(), "6 Drone");

    char name[] = "Night Shift";
    dispatch(effSetProgramName, 0, 0, name);
    idle();
    EXPECT_EQ(programName(), "6 Night Shift");

    // A program chunk of program 4 loaded into program 1.
    dispatch(effSetProgram, 0, 3);
    void* data = nullptr;
    const VstIntPtr size = dispatch(effGetChunk, 1, 0, &data);
    const std::vector<char> chunk(static_cast<char*>(data), static_cast<char*>(data) + size);
    dispatch(effSetProgram, 0, 0);
    dispatch(effSetChunk, 1, size, const_cast<char*>(chunk.data()));
    idle();
    EXPECT_EQ(programName(), "1 Wagons Trail");
}

}  // namespace
