// Where the bank file is looked for, and what construction loads: the bank
// file's leading bytes, or else the factory programs.
#include <cstring>

#include "presets_fixture.h"

namespace {

// Checks what a newly built effect holds in its bank image. The tests stage the module path,
// settings and files on the fake machine first and build the effect afterwards, because loading
// happens during construction. The built-in image takes its controller numbers from the registry;
// then either a bank file is laid over its leading bytes or the factory bank replaces its
// programs. Since the file comes last, its assignments win over the registry's.
class BankFileTest : public PresetsTest {};

TEST_F(BankFileTest, PathFollowsThePlatformsRuleForTheModuleFile)
{
    // Only a dot in the file name counts as an extension: the one in "plugins.d" is left alone and
    // ".bnk" is appended. Of "Vexmora.1.so" just the last part goes.
    constexpr BankNameRule kLinux = BankNameRule::replaceExtension;
    // The last three characters give way whatever they are, and a shorter name such as "ab" is
    // replaced entirely. An empty path stays empty under both rules.
    constexpr BankNameRule kWindows = BankNameRule::overwriteLastThree;
    const struct {
        BankNameRule rule;
        const char* module;
        const char* bank;
    } cases[] = {
        {kLinux, "", ""},
        {kLinux, "/opt/plugins/Vexmora.so", "/opt/plugins/Vexmora.bnk"},
        {kLinux, "Vexmora.so", "Vexmora.bnk"},
        {kLinux, "/opt/plugins.d/Vexmora", "/opt/plugins.d/Vexmora.bnk"},
        {kLinux, "/opt/plugins/Vexmora.1.so", "/opt/plugins/Vexmora.1.bnk"},
        {kWindows, "", ""},
        {kWindows, "C:\\Plugins\\Vexmora.dll", "C:\\Plugins\\Vexmora.bnk"},
        {kWindows, "C:\\Plugins\\VEXMORA.DLL", "C:\\Plugins\\VEXMORA.bnk"},
        {kWindows, "C:\\Plugins\\Vexmora.so.dll", "C:\\Plugins\\Vexmora.so.bnk"},
        {kWindows, "C:\\Plugins\\Vexmora", "C:\\Plugins\\Vexmbnk"},  // three characters, extension or not
        {kWindows, "ab", "bnk"},
    };
    // One effect serves all cases, since bankFilePath asks for the module path and the rule at
    // each call.
    auto effect = makeEffect();
    for (const auto& c : cases) {
        fakeSystem().modulePathValue = c.module;
        fakeSystem().bankNameRuleValue = c.rule;
        EXPECT_EQ(effect->bankFilePath(), c.bank) << c.module;
    }
}

TEST_F(BankFileTest, WithoutABankFileTheFactoryProgramsLoad)
{
    // Settings hold the controller number plus one: 8 is read as controller 7, and 1 as 0, no
    // controller.
    fakeSystem().settings["Software\\Orbanel\\Vexmora|MidiCC-Rate"] = 8;
    fakeSystem().settings["Software\\Orbanel\\Vexmora|MidiCC-Tuning"] = 1;  // stored: none
    // Two ways to have no bank file: the module path is unknown, or it is known and nothing lies
    // beside it.
    for (const char* module : {"", kModulePath}) {
        SCOPED_TRACE(module);
        fakeSystem().modulePathValue = module;
        auto effect = makeEffect();
        const BankImage& image = effect->bankImage();
        EXPECT_EQ(std::memcmp(image.programs, testFactoryBank().data(), kFactoryBankSize), 0);
        // The head is the built one with the stored assignments.
        char name[kNameTextSize];
        effect->getParameterName(kRandom, name);
        EXPECT_STREQ(name, "Random ");
        EXPECT_EQ(image.parameters[kRate].midiCc, 7);
        EXPECT_EQ(image.parameters[kTuning].midiCc, 0);
        EXPECT_EQ(image.parameters[kMix].value, 0.9f);
    }
}

TEST_F(BankFileTest, AnyBankFileStandsInForTheFactoryPrograms)
{
    fakeSystem().modulePathValue = kModulePath;
    fakeSystem().settings["Software\\Orbanel\\Vexmora|MidiCC-Tuning"] = 6;
    const std::vector<std::uint8_t> file = bytesOf(distinctImage());

    // The image as built, registry applied, before any bank: what an empty file leaves.
    fakeSystem().files[kBankPath] = {};
    // An empty file still counts as a bank file, so the programs stay "Init" and the factory bank
    // is not used.
    const BankImage built = makeEffect()->bankImage();
    for (const ProgramRecord& program : built.programs) {
        EXPECT_STREQ(program.name, "Init");
        EXPECT_EQ(program.values[kMix], 0.9f);
        EXPECT_EQ(program.values[kGating], 1.0f);
    }
    EXPECT_EQ(built.parameters[kTuning].midiCc, 5);

    // A file that ends early, one a byte short, an exact one and one 52 bytes too long all load.
    for (std::size_t size : {std::size_t(100), kBankImageSize - 1, kBankImageSize, kBankImageSize + 52}) {
        SCOPED_TRACE(size);
        std::vector<std::uint8_t> content = file;
        // Shortens the file, or for the largest size pads it with 0x55 bytes, which must not turn
        // up in the image.
        content.resize(size, 0x55);
        fakeSystem().files[kBankPath] = content;
        BankImage expected = built;
        std::memcpy(&expected, content.data(), std::min(size, kBankImageSize));
        auto effect = makeEffect();
        EXPECT_EQ(firstDifference(effect->bankImage(), expected), -1);
        EXPECT_EQ(effect->bankImage().parameters[kTuning].midiCc, 20) << "the file's assignment wins";
    }
}

// The factory bank the module really carries.
class RealFactoryBankTest : public PresetsTest {
protected:
    void SetUp() override
    {
        PresetsTest::SetUp();
        // Follows the base SetUp, which stages the test's own factory bank; with that removed, the
        // lookup below can reach the bank the module carries.
        fakeSystem().resources.clear();
        factory = systemServices().moduleResource("Bank", 174);
        // Any other size, an empty result included, skips the tests instead of failing them.
        if (factory.size() != kFactoryBankSize) GTEST_SKIP() << "the module carries no factory bank yet";
    }
    std::span<const std::uint8_t> factory;
};

TEST_F(RealFactoryBankTest, ConstructionLoadsItAndTheMenuNamesItsPrograms)
{
    auto effect = makeEffect();
    EXPECT_EQ(std::memcmp(effect->bankImage().programs, factory.data(), kFactoryBankSize), 0);
    effect->setChunk(nullptr, 0, false);  // refused, but the menu is rewritten
    EXPECT_EQ(effect->news.entry(0), "1 Rombo");
    EXPECT_EQ(effect->news.entry(8), "9 Space Adventure");
    EXPECT_EQ(effect->news.entry(9), "10 Init");
    // A menu entry is the program's number counted from one, a blank and the name, so a nameless
    // program still leaves "126 ".
    EXPECT_EQ(effect->news.entry(125), "126 ");
    EXPECT_EQ(effect->news.entry(126), "127 ");
    EXPECT_EQ(effect->news.entry(127), "128 ");
}

}  // namespace
