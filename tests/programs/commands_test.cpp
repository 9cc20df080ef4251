// The command menu: "Default", "MidiForget", "LoadFactory", "SavePresets",
// each behind its question.
#include <cstring>
#include <limits>
#include <map>

#include "presets_fixture.h"

namespace {

// Runs commands by writing 1, 2, 3 or 4 to the command parameter. A command first asks its
// question, so a test queues the answers before run(); with none queued the question ends as a No.
// "Default" writes to the registry, "MidiForget" clears the assignments of the running effect,
// "SavePresets" writes the whole image to the bank file, and "LoadFactory" reads that file or the
// factory programs. Messages pile up on the fake machine, so tests clear them ahead of the step
// they examine.
constexpr float kDefault = 1.0f, kMidiForget = 2.0f, kLoadFactory = 3.0f, kSavePresets = 4.0f;
const std::string kKey = "Software\\Orbanel\\Vexmora|";
constexpr MessageAnswer kYes = MessageAnswer::yes, kNo = MessageAnswer::no;

class CommandsTest : public PresetsTest {
protected:
    void SetUp() override
    {
        PresetsTest::SetUp();
        // Set before the effect is built, because construction already looks for the bank file.
        // None exists at this point, so the effect starts with the factory programs.
        fakeSystem().modulePathValue = kModulePath;
        effect = makeEffect();
    }
    void run(float command) { effect->setParameter(kCommandIndex, command); }
    void load(const BankImage& image) { loadBank(*effect, image); }

    std::unique_ptr<HeardEffect> effect;
};

TEST_F(CommandsTest, OtherValuesAskNothingAndDoNothing)
{
    const BankImage before = effect->bankImage();
    // Only the exact command values count: 1.5 is not rounded to a neighbour, and values outside 1
    // to 4 as well as NaN are ignored.
    for (float value : {0.0f, 1.5f, 5.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) run(value);
    EXPECT_TRUE(shownMessages().empty());
    EXPECT_EQ(firstDifference(effect->bankImage(), before), -1);
    EXPECT_TRUE(fakeSystem().settings.empty());
    EXPECT_TRUE(fakeSystem().files.empty());
}

TEST_F(CommandsTest, NoEndsEveryCommandWithoutChange)
{
    load(distinctImage());
    const BankImage before = effect->bankImage();
    fakeSystem().messages.clear();
    // No answer is queued, so each command stops at its question.
    for (float command : {kDefault, kMidiForget, kLoadFactory, kSavePresets}) run(command);
    EXPECT_EQ(shownMessages(), (std::vector{question("Save Actual Values as Defaults?"),
                                            question("Forget Learned MidiCC?"), question("Reload Factory Presets?"),
                                            question("Save Current Presets as Factory?")}));
    EXPECT_EQ(firstDifference(effect->bankImage(), before), -1);
    EXPECT_TRUE(fakeSystem().settings.empty());
    EXPECT_TRUE(fakeSystem().files.empty());
}

// The stored number is one higher than the controller: 21 becomes 22, 127 becomes 128, and an
// unassigned parameter's 0 becomes 1. Trailing blanks in names such as "Mix  " are part of the
// key.
TEST_F(CommandsTest, DefaultStoresTheTwelveControllerNumbersPlusOne)
{
    BankImage image = effect->bankImage();
    image.parameters[kMix].midiCc = 21;
    image.parameters[kGating].midiCc = 127;
    load(image);
    fakeSystem().messages.clear();
    answer({kYes});
    run(kDefault);
    const std::map<std::string, std::uint32_t> expected = {
        {kKey + "MidiCC-Tuning", 1}, {kKey + "MidiCC-Rate", 1},     {kKey + "MidiCC-Random ", 1},
        {kKey + "MidiCC-Mix  ", 22}, {kKey + "MidiCC-Timbre", 1},   {kKey + "MidiCC-Stereo", 1},
        {kKey + "MidiCC-Delay", 1},  {kKey + "MidiCC-Feedback", 1}, {kKey + "MidiCC-Volume", 1},
        {kKey + "MidiCC-Dry", 1},    {kKey + "MidiCC-Fix", 1},      {kKey + "MidiCC-Gating", 128},
    };
    // The whole map is compared, so an additional entry would fail as well.
    EXPECT_EQ(fakeSystem().settings, expected);
    EXPECT_EQ(shownMessages(), (std::vector<std::string>{question("Save Actual Values as Defaults?"),
                                                         "Ok! | Default Values Saved! | OK"}));
}

TEST_F(CommandsTest, DefaultReportsEveryFailedWriteAndNeverClaimsSuccess)
{
    fakeSystem().settingsFail = true;
    answer({kYes});
    run(kDefault);
    std::vector expected{question("Save Actual Values as Defaults?")};
    // One error for each of the twelve parameters: a failed write does not end the loop, and the
    // "Ok!" message stays away.
    expected.insert(expected.end(), 12, error("Error saving Midi-CC registery!"));
    EXPECT_EQ(shownMessages(), expected);
}

TEST_F(CommandsTest, DefaultStoresFlaggedValuesUnderTheParameterName)
{
    // Only a loaded head can flag a value; hostile ones are stored saturated.
    // The records stay per-program, so their values are kept as loaded.
    BankImage image = effect->bankImage();
    // The value is multiplied by 10000, held to the signed 32-bit range, and one is added as
    // unsigned. So 0.3 gives 3000 + 1; 1e30 stops at 0x7FFFFFFF and becomes 0x80000000; -1e30
    // stops at 0x80000000 and becomes 0x80000001. NaN counts as 0 and is stored as 1.
    const struct {
        int index;
        float value;
        std::uint32_t stored;
    } cases[] = {
        {kRate, 0.3f, 3001},
        {kRandom, std::numeric_limits<float>::quiet_NaN(), 1},
        {kMix, 1e30f, 0x80000000u},
        {kTimbre, -1e30f, 0x80000001u},
        {kStereo, -0.5f, std::uint32_t(-5000 + 1)},
    };
    for (const auto& c : cases) {
        image.parameters[c.index].registryDefault = 1;
        image.parameters[c.index].value = c.value;
    }
    load(image);
    answer({kYes});
    run(kDefault);
    for (const auto& c : cases) {
        char name[kNameTextSize];
        effect->getParameterName(c.index, name);
        // A missing key would be created here with the value 0, which matches none of the expected
        // numbers.
        EXPECT_EQ(fakeSystem().settings[kKey + name], c.stored) << name;
    }
    // Twelve controller numbers plus the five flagged values; unflagged parameters store no value.
    EXPECT_EQ(fakeSystem().settings.size(), 12u + std::size(cases));

    fakeSystem().messages.clear();
    fakeSystem().settingsFail = true;
    answer({kYes});
    run(kDefault);
    const std::vector<std::string> shown = shownMessages();
    ASSERT_EQ(shown.size(), 1u + 12 + std::size(cases)) << "the question, then only errors";
    EXPECT_EQ(shown[1], error("Error saving Midi-CC registery!")) << "Tuning has no flag";
    EXPECT_EQ(shown[2], error("Error saving registery!")) << "Rate's value comes first";
    EXPECT_EQ(shown[3], error("Error saving Midi-CC registery!"));
}

TEST_F(CommandsTest, ForgottenAssignmentsComeBackFromTheRegistry)
{
    // No bank file: the next instance takes its assignments from the registry.
    fakeSystem().modulePathValue.clear();
    BankImage image = effect->bankImage();
    for (int i = 0; i < kNumParameters; ++i) image.parameters[i].midiCc = 20 + i;
    load(image);
    answer({kYes});
    run(kDefault);
    // Leaves a learn request waiting for parameter 4, which forgetting the assignments must not
    // cancel.
    effect->setParameter(kLearnIndex, 4.0f);
    effect->news.take();
    // Taken so the test can show that forgetting leaves the registry alone.
    const auto settings = fakeSystem().settings;

    answer({kYes});
    run(kMidiForget);
    for (const ParameterRecord& record : effect->bankImage().parameters) EXPECT_EQ(record.midiCc, 0);
    EXPECT_EQ(effect->news.take(), "learn views");
    EXPECT_EQ(effect->pendingLearnTarget(), 4);
    EXPECT_EQ(fakeSystem().settings, settings);

    auto next = makeEffect();
    // The registry holds 21 + i, and reading takes the one off again.
    for (int i = 0; i < kNumParameters; ++i) EXPECT_EQ(next->bankImage().parameters[i].midiCc, 20 + i);
}

TEST_F(CommandsTest, SavedPresetsReloadExactly)
{
    load(distinctImage());
    effect->setProgram(6);
    answer({kYes});
    run(kSavePresets);
    // Taken after the save, so this compares the file with the image it came from, current program
    // and global values included.
    const BankImage saved = effect->bankImage();
    EXPECT_EQ(fakeSystem().files.at(kBankPath), bytesOf(saved));

    BankImage other = effect->bankImage();
    // One change each in the parameter records, a program's name and a program's values, so that
    // each part has to come back from the file.
    other.parameters[kDelay].midiCc = 99;
    std::strcpy(other.programs[6].name, "Changed");
    other.programs[100].values[kMix] = 0.0f;
    load(other);
    fakeSystem().messages.clear();
    effect->news.take();

    // The first yes confirms the reload, the second chooses the user's bank over the factory bank.
    answer({kYes, kYes});
    run(kLoadFactory);
    EXPECT_EQ(firstDifference(effect->bankImage(), saved), -1);
    EXPECT_EQ(shownMessages(), (std::vector{question("Reload Factory Presets?"),
                                            choice("Reload from User-Default bank? (No = Loads Factory Bank)")}));
    EXPECT_EQ(effect->news.take(), "all parameters, program shown, names");
    EXPECT_EQ(effect->news.entry(6), "7 Program 6");
}

TEST_F(CommandsTest, LoadFactoryReplacesOnlyThePrograms)
{
    load(distinctImage());
    effect->setProgram(9);
    const BankImage before = effect->bankImage();
    fakeSystem().files[kBankPath] = bytesOf(distinctImage());
    const std::vector<std::uint8_t> factory = testFactoryBank();

    // No to the user bank, or no user bank at all: the factory programs.
    for (bool fileExists : {true, false}) {
        SCOPED_TRACE(fileExists);
        if (!fileExists) fakeSystem().files.clear();
        // Puts the full image back, since the first pass has already replaced its programs.
        load(before);
        fakeSystem().messages.clear();
        answer({kYes, kNo});
        run(kLoadFactory);
        EXPECT_EQ(std::memcmp(effect->bankImage().programs, factory.data(), kFactoryBankSize), 0);
        EXPECT_EQ(std::memcmp(effect->bankImage().parameters, before.parameters, kParameterHeadSize), 0);
        EXPECT_EQ(effect->getProgram(), 9);
        // The choice between the banks is offered only when a user bank exists.
        EXPECT_EQ(shownMessages().size(), fileExists ? 2u : 1u);
        // Without a file the second answer was never asked for and is still queued; clearing it
        // keeps it from answering a later question.
        fakeSystem().answers.clear();
    }
}

TEST_F(CommandsTest, ShortUserBankReplacesOnlyItsLeadingBytes)
{
    load(distinctImage());
    BankImage expected = effect->bankImage();
    BankImage file = effect->bankImage();
    file.parameters[kTuning].midiCc = 64;
    file.parameters[kRate].midiCc = 65;  // beyond the file's end
    std::vector<std::uint8_t> content = bytesOf(file);
    // The file ends after the first parameter record. Tuning's controller 64 arrives, while Rate's
    // 65 in the second record is cut off and the image keeps its own number there.
    content.resize(kParameterRecordSize);
    fakeSystem().files[kBankPath] = content;
    expected.parameters[kTuning].midiCc = 64;
    answer({kYes, kYes});
    run(kLoadFactory);
    EXPECT_EQ(firstDifference(effect->bankImage(), expected), -1);
}

// The question comes before the path is looked at, so the user confirms first and then sees the
// error.
TEST_F(CommandsTest, SavePresetsNeedsTheModulePath)
{
    fakeSystem().modulePathValue.clear();
    answer({kYes});
    run(kSavePresets);
    EXPECT_EQ(shownMessages(), (std::vector{question("Save Current Presets as Factory?"),
                                            error("Could not find proper VST DLL location!")}));
    EXPECT_TRUE(fakeSystem().files.empty());
}

TEST_F(CommandsTest, FailedSaveKeepsTheOldBankFile)
{
    const std::vector<std::uint8_t> old = bytesOf(distinctImage());
    fakeSystem().files[kBankPath] = old;
    // The write fails with a bank file already in place, and its old bytes must survive whole.
    fakeSystem().filesFail = true;
    answer({kYes});
    run(kSavePresets);
    EXPECT_EQ(fakeSystem().files.at(kBankPath), old);
    EXPECT_EQ(shownMessages(),
              (std::vector{question("Save Current Presets as Factory?"), error("Could not save presets!")}));

    // The effect goes on, and the next save succeeds.
    effect->setParameter(kMix, 0.5f);
    EXPECT_EQ(effect->getParameter(kMix), 0.5f);
    fakeSystem().filesFail = false;
    answer({kYes});
    run(kSavePresets);
    // The file now holds the image with the Mix change made after the failure.
    EXPECT_EQ(fakeSystem().files.at(kBankPath), bytesOf(effect->bankImage()));
}

}  // namespace
