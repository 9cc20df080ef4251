// What the panel reads out beside its controls: each slider's value in the
// engine's unit, the names and values legible wherever the handle is, and
// the current program's number and name.
#include <string>

#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor/parameter_values.h"
#include "editor_fixture.h"
#include "platform/gui/text.h"
#include "tests/support/editor_test_peer.h"

namespace {

// Pins the value texts as a function of index, value and sample rate, then checks on an open
// editor that the panel keeps up with them. The panel tests build their expected text with that
// same function from the controller's values and rate, so the table here guards units and
// rounding, and the later tests guard the refreshing. Changes are made on the controller or
// through calls to the editor, and an idle has to run before they are read back.
TEST(ParameterValuesTest, TextsCarryTheUnitWithAboutThreeDigits)
{
    // Tuning fits 30 + 7000 × value³, so 0.3 gives 219 Hz. Delay is a length in samples over the
    // rate: 96000 at 48000 Hz reads 2000 ms, and a rate of 0 leaves a dash. Dry at 0.99999 is
    // about -0.00009 dB and must read 0.0 without a minus sign.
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

    // The cast is unchecked and fits indices 0 to 9; Fix and Gating, which follow, are switches.
    ParameterSlider& slider(int index) const { return static_cast<ParameterSlider&>(control(index)); }

    // Works from the controller's values rather than the control's, so a row that missed a change
    // does not match.
    std::string expectedText(int index) const
    {
        char text[kValueTextSize];
        parameterValueText(index, controller.values[std::size_t(index)], controller.rate, text);
        return text;
    }

    std::string programName() const { return EditorTestPeer(editor()).getProgramName()->getText(); }
};

TEST_F(PanelReadoutsTest, NamesAndValuesReadWhereverTheHandleIs)
{
    // The handle moves with the value, so these put it at both ends, near one end and in the
    // middle, under different parts of the texts.
    for (const float v : {0.0f, 0.05f, 0.5f, 1.0f}) {
        for (int i = 0; i < 10; ++i) effectSets(i, v);
        idle();
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(testing::Message() << i << " at " << v);
            ParameterSlider& row = slider(i);
            EXPECT_EQ(row.valueText(), expectedText(i));
            EXPECT_EQ(hiddenPixels(row.getName(), row.nameBox(), TextAlign::left), 0);
            EXPECT_EQ(hiddenPixels(row.valueText(), row.valueBox(), TextAlign::right), 0);
        }
    }
    // The effect's own name for this parameter ends in a blank.
    EXPECT_EQ(slider(kRandom).getName(), "Random") << "no trailing blanks on the panel";
}

TEST_F(PanelReadoutsTest, ValuesFollowTheHostMidiAndPrograms)
{
    effectSets(kDry, 0.1f);
    idle();
    EXPECT_EQ(slider(kDry).valueText(), "-20.0 dB");

    effectSets(kTuning, 1.0f);  // a learned controller at 127
    idle();
    EXPECT_EQ(slider(kTuning).valueText(), "7030 Hz");

    // Another program: the effect tells each of its values.
    controller.program = 5;
    // Ten different values, from 0.05 to 0.86, so a row showing another's value stands out.
    for (int i = 0; i < 10; ++i) effectSets(i, 0.05f + 0.09f * float(i));
    editor().showCurrentProgram();
    idle();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(slider(i).valueText(), expectedText(i)) << i;

    // No call announces the new rate; the idle has to notice it.
    controller.rate = 96000.0f;
    idle();
    EXPECT_EQ(slider(kDelay).valueText(), expectedText(kDelay)) << "delay times follow the rate";
}

TEST_F(PanelReadoutsTest, TheProgramsNumberAndNameFollowMidiChunksAndRenames)
{
    EXPECT_EQ(programName(), "1 Program 1");
    EXPECT_EQ(hiddenPixels(programName(), EditorTestPeer(editor()).getProgramName()->getViewSize(), TextAlign::left),
              0);

    // A program change by MIDI.
    controller.program = 5;
    // The call passes no number, so controller.program must be set first. Programs count from 0
    // but are shown from 1: 5 reads "6".
    editor().showCurrentProgram();
    idle();
    EXPECT_EQ(programName(), "6 Program 6");

    // The current program renamed.
    editor().setProgramEntry(5, "6 Night Shift");
    idle();
    EXPECT_EQ(programName(), "6 Night Shift");

    // Program 1 selected, and a program chunk loaded into it.
    controller.program = 0;
    editor().showCurrentProgram();
    editor().setProgramEntry(0, "1 Wagons Trail");
    idle();
    EXPECT_EQ(programName(), "1 Wagons Trail");
}

}  // namespace
