// Learn and forget requests on index 23, and the assignments construction
// restores from the per-user settings store.
#include <limits>

#include "presets_fixture.h"

namespace {

class LearnTest : public PresetsTest {
protected:
    void SetUp() override
    {
        PresetsTest::SetUp();
        effect = makeEffect();
        loadBank(*effect, distinctImage());  // every parameter has a controller
        // Loading a bank can leave news of its own; taking it here lets each test hear only what
        // its own requests cause.
        effect->news.take();
    }
    std::unique_ptr<HeardEffect> effect;
};

TEST_F(LearnTest, LearnArmsAndForgetClearsOneParameter)
{
    effect->setParameter(kLearnIndex, 3.0f);
    EXPECT_EQ(effect->pendingLearnTarget(), 3);
    effect->setParameter(kLearnIndex, 5.0f);  // replaces the earlier request
    EXPECT_EQ(effect->pendingLearnTarget(), 5);
    EXPECT_EQ(effect->news.take(), "learn views") << "the editor marks the control that waits";

    effect->news.take();
    // 1000 plus an index asks to forget, so 1003 clears parameter 3, kMix. Its neighbours 2 and 4
    // keep the 22 and 24 that distinctImage gave them (20 plus the index), and the learn request
    // waiting for 5 survives.
    effect->setParameter(kLearnIndex, 1003.0f);
    EXPECT_EQ(effect->bankImage().parameters[kMix].midiCc, 0);
    EXPECT_EQ(effect->bankImage().parameters[kRandom].midiCc, 22);
    EXPECT_EQ(effect->bankImage().parameters[kTimbre].midiCc, 24);
    EXPECT_EQ(effect->pendingLearnTarget(), 5);
    EXPECT_EQ(effect->news.take(), "learn views");
    EXPECT_TRUE(fakeSystem().messages.empty());
    EXPECT_TRUE(fakeSystem().settings.empty());
}

TEST_F(LearnTest, ValuesNamingNoParameterTouchNothing)
{
    // A request for 2 waits from the start, so a value that wrongly armed or cancelled one would
    // show.
    effect->setParameter(kLearnIndex, 2.0f);
    const BankImage before = effect->bankImage();
    effect->news.take();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // 12 and 1012 lie one past the last parameter, 999 one before the first forget request. NaN,
    // the infinities and the huge numbers do not fit a 32-bit int, and converting such a float to
    // one is undefined, so the range has to be checked before the conversion.
    for (float value : {std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -1.0f, 12.0f, 999.0f, 1012.0f, 1e30f,
                        -1e30f, 2147483648.0f, -2147483904.0f}) {
        effect->setParameter(kLearnIndex, value);
        EXPECT_EQ(firstDifference(effect->bankImage(), before), -1) << value;
        EXPECT_EQ(effect->pendingLearnTarget(), 2) << value;
    }
    EXPECT_EQ(effect->news.take(), "");
}

class RegistrySettingsTest : public PresetsTest {};

TEST_F(RegistrySettingsTest, StoredNumbersLessOneBecomeAssignments)
{
    auto& settings = fakeSystem().settings;
    settings["Software\\Orbanel\\Vexmora|MidiCC-Tuning"] = 22;
    settings["Software\\Orbanel\\Vexmora|MidiCC-Mix  "] = 8;  // the name's blanks are part of it
    settings["Software\\Orbanel\\Vexmora|MidiCC-Rate"] = 1;    // stored: none
    settings["Software\\Orbanel\\Vexmora|MidiCC-Mix"] = 50;    // not a parameter's name
    settings["Software\\Other\\Vexmora|MidiCC-Dry"] = 50;      // not our key
    // The settings must be in place by now, because construction is what reads them.
    auto effect = makeEffect();
    // The stored 22 gives 21 for parameter 0, and 8 gives 7 for parameter 3. A missing entry
    // yields 0, not -1.
    const std::int32_t expected[kNumParameters] = {21, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < kNumParameters; ++i) EXPECT_EQ(effect->bankImage().parameters[i].midiCc, expected[i]) << i;
}

TEST_F(RegistrySettingsTest, WriteAndReadGoThroughTheProductKey)
{
    auto effect = makeEffect();
    // Writing adds the one, 41 becoming 42, while reading returns the stored 42 as it is.
    EXPECT_TRUE(effect->writeRegistryNumber("Vexmora", "Some value", 41));
    EXPECT_EQ(fakeSystem().settings.at("Software\\Orbanel\\Vexmora|Some value"), 42u);
    EXPECT_EQ(effect->readRegistryNumber("Vexmora", "Some value"), 42u);
    EXPECT_EQ(effect->readRegistryNumber("Vexmora", "Missing"), 0u);
    fakeSystem().settingsFail = true;
    EXPECT_FALSE(effect->writeRegistryNumber("Vexmora", "Some value", 1));
}

}  // namespace
