// The editor's menu commands as the DSP receives them, confirmed in the
// editor's process: SavePresets writes the bank file in the bundle and
// LoadFactory reloads it (the host and the editor told, as after a chunk
// load), Default writes the settings store, MidiForget clears the learn
// table; their file work waits for the host's worker, their messages go to
// the editor, and without a worker the DSP says the command could not run.
// Each test works on a copy of the bundle and a settings folder of its own.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/state/state.h>

#include "interface/control_indices.h"
#include "lv2/bundle_layout.h"
#include "lv2/ui_messages.h"
#include "tests/support/lv2_driver.h"
#include "tests/support/temp_folder.h"

using namespace lv2bundle;

namespace {

constexpr std::uint32_t kBlock = 64;
constexpr float kDefault = 1.0f, kMidiForget = 2.0f, kLoadFactory = 3.0f, kSavePresets = 4.0f;
constexpr std::size_t kMidiCcOffset = 8;     // in a parameter record of 36 bytes
constexpr std::size_t kProgramsOffset = 432;  // twelve parameter records, then the programs

using Message = std::pair<std::string, std::string>;  // text, caption

class DspCommands : public ::testing::Test {
protected:
    TempFolder folder;
    std::string bundle = folder.file(kBundleName);
    std::string bankFile = bundle + "/Vexmora.bnk";
    std::unique_ptr<lv2driver::Lv2Driver> host;
    std::vector<float> silence = std::vector<float>(kBlock, 0.0f);
    std::vector<float> out = std::vector<float>(kBlock);

    void SetUp() override
    {
        std::filesystem::copy(LV2_BUNDLE, bundle, std::filesystem::copy_options::recursive);
        configure(folder.file("config"));
    }
    void TearDown() override { ::unsetenv("XDG_CONFIG_HOME"); }

    // The settings folder the DSP binary takes when it is loaded.
    void configure(const std::string& configHome) { ::setenv("XDG_CONFIG_HOME", configHome.c_str(), 1); }
    void load(bool offerWorker = true)
    {
        host = std::make_unique<lv2driver::Lv2Driver>(bundle, 44100.0, kBlock, offerWorker);
        ASSERT_TRUE(host->usable());
    }

    void run(const std::vector<lv2driver::TimedEvent>& events = {})
    {
        host->run(silence.data(), silence.data(), out.data(), out.data(), kBlock, events);
    }
    // The command sent, the worker's turn, and the run that tells of it.
    void runCommand(float value, bool userBank = false)
    {
        run({command(value, userBank)});
        host->work();
        run();
    }
    lv2driver::TimedEvent command(float value, bool userBank)
    {
        return host->object(kCommandMessage, [&](LV2_Atom_Forge& forge) {
            lv2_atom_forge_key(&forge, host->urids().map(kValueKey));
            lv2_atom_forge_float(&forge, value);
            lv2_atom_forge_key(&forge, host->urids().map(kUserBankKey));
            lv2_atom_forge_bool(&forge, userBank);
        });
    }

    // The notifications of the last run of one object type.
    std::vector<const LV2_Atom_Object*> notified(const char* typeUri)
    {
        std::vector<const LV2_Atom_Object*> objects;
        storage.clear();
        storage.reserve(host->notifications().size());
        for (const lv2driver::TimedEvent& event : host->notifications()) {
            storage.emplace_back();
            const LV2_Atom_Object* object =
                lv2driver::objectOf(event, host->urids().map(LV2_ATOM__Object), storage.back());
            if (object && object->body.otype == host->urids().map(typeUri)) objects.push_back(object);
        }
        return objects;
    }
    std::vector<Message> messages()
    {
        std::vector<Message> shown;
        for (const LV2_Atom_Object* object : notified(kShownMessage)) {
            const LV2_Atom* text = nullptr;
            const LV2_Atom* caption = nullptr;
            lv2_atom_object_get(object, host->urids().map(kTextKey), &text, host->urids().map(kCaptionKey), &caption,
                                0);
            if (text && caption)
                shown.emplace_back(reinterpret_cast<const char*>(text + 1), reinterpret_cast<const char*>(caption + 1));
        }
        return shown;
    }
    std::vector<std::int32_t> learnedInNews()
    {
        std::vector<std::int32_t> learned;
        for (const LV2_Atom_Object* object : notified(kNewsMessage)) {
            const LV2_Atom* list = nullptr;
            lv2_atom_object_get(object, host->urids().map(kLearnedKey), &list, 0);
            const auto* items = reinterpret_cast<const std::int32_t*>(reinterpret_cast<const LV2_Atom_Vector*>(list) + 1);
            learned.assign(items, items + kNumParameters);
        }
        return learned;
    }

    std::string settings() { return fileText(folder.file("config/Orbanel/Vexmora.reg")); }
    std::vector<std::uint8_t> bank()
    {
        lv2driver::StateValues values;
        EXPECT_TRUE(host->save(values));
        return values.at(kStateBankKey).bytes;
    }
    void setBank(const std::vector<std::uint8_t>& bytes)
    {
        lv2driver::StateValues values;
        ASSERT_TRUE(host->save(values));
        values.at(kStateBankKey).bytes = bytes;
        ASSERT_TRUE(host->restore(values));
        run();
    }
    // The bank with controller 21 learned by Mix and program 1 renamed.
    std::vector<std::uint8_t> changedBank()
    {
        std::vector<std::uint8_t> bytes = bank();
        const std::int32_t controller = 21;
        std::memcpy(&bytes[kMix * 36 + kMidiCcOffset], &controller, sizeof controller);
        std::memcpy(&bytes[kProgramsOffset], "Changed", 8);
        return bytes;
    }

private:
    std::vector<std::vector<std::uint64_t>> storage;
};

TEST_F(DspCommands, SavePresetsWritesTheBankFileInTheBundleAndLoadFactoryReloadsIt)
{
    load();
    const std::vector<std::uint8_t> factory = bank();
    const std::vector<std::uint8_t> saved = changedBank();
    setBank(saved);

    run({command(kSavePresets, false)});
    EXPECT_FALSE(std::filesystem::exists(bankFile)) << "the file is written on the worker, not in run";
    host->work();
    run();
    EXPECT_EQ(fileText(bankFile), std::string(saved.begin(), saved.end()));
    EXPECT_TRUE(messages().empty()) << "a saved bank says nothing";

    setBank(factory);
    runCommand(kLoadFactory, true);
    EXPECT_EQ(bank(), saved) << "Yes to the user bank: the file's image, learned controllers included";
    EXPECT_EQ(notified(LV2_STATE__StateChanged).size(), 1u);
    EXPECT_EQ(learnedInNews().at(kMix), 21) << "the editor's news carry the reloaded bank";
    bool renamed = false;
    for (const LV2_Atom_Object* entry : notified(kEntryMessage)) {
        const LV2_Atom* text = nullptr;
        lv2_atom_object_get(entry, host->urids().map(kTextKey), &text, 0);
        renamed = renamed || std::string(reinterpret_cast<const char*>(text + 1)) == "1 Changed";
    }
    EXPECT_TRUE(renamed) << "the programs menu shows the reloaded names";

    // No to the user bank: the factory programs, the parameter head kept.
    runCommand(kLoadFactory, false);
    const std::vector<std::uint8_t> reloaded = bank();
    EXPECT_TRUE(std::equal(reloaded.begin() + kProgramsOffset, reloaded.end(), factory.begin() + kProgramsOffset));
    EXPECT_TRUE(std::equal(reloaded.begin(), reloaded.begin() + kProgramsOffset, saved.begin()));
}

TEST_F(DspCommands, DefaultWritesTheSettingsStoreAndTellsTheEditor)
{
    load();
    setBank(changedBank());
    runCommand(kDefault);
    EXPECT_EQ(messages(), (std::vector<Message>{{"Default Values Saved!", "Ok!"}}));
    const std::string stored = settings();
    EXPECT_NE(stored.find("\"MidiCC-Mix  \"=dword:00000016"), std::string::npos) << stored;
    EXPECT_NE(stored.find("\"MidiCC-Gating\"=dword:00000001"), std::string::npos) << stored;
}

TEST_F(DspCommands, EveryErrorOfDefaultReachesTheEditor)
{
    // A settings folder under a plain file cannot be made.
    std::ofstream(folder.file("plain")) << "x";
    configure(folder.file("plain/config"));
    load();
    runCommand(kDefault);
    EXPECT_EQ(messages(), std::vector<Message>(kNumParameters, {"Error saving Midi-CC registery!", "Error!"}));
}

TEST_F(DspCommands, SavePresetsThatCannotWriteSaysSo)
{
    load();
    std::filesystem::create_directory(bankFile);  // a folder where the file would go
    runCommand(kSavePresets);
    EXPECT_EQ(messages(), (std::vector<Message>{{"Could not save presets!", "Error!"}}));
}

TEST_F(DspCommands, MidiForgetClearsTheLearnTableWithinTheRun)
{
    load(false);  // needs no worker: it touches no file
    setBank(changedBank());
    const std::string stored = settings();
    run({command(kMidiForget, false)});
    EXPECT_EQ(learnedInNews(), std::vector<std::int32_t>(kNumParameters, 0));
    EXPECT_EQ(notified(LV2_STATE__StateChanged).size(), 1u);
    std::int32_t learned = -1;
    std::memcpy(&learned, &bank()[kMix * 36 + kMidiCcOffset], sizeof learned);
    EXPECT_EQ(learned, 0);
    EXPECT_EQ(settings(), stored) << "the settings store keeps its assignments";
}

TEST_F(DspCommands, WithoutAWorkerTheFileCommandsAreRefusedWithAMessage)
{
    load(false);
    const std::vector<std::uint8_t> before = bank();
    const std::string stored = settings();
    for (float value : {kDefault, kLoadFactory, kSavePresets}) {
        run({command(value, true)});
        EXPECT_EQ(messages(), (std::vector<Message>{
                                  {"Command not run: the host gives this plug-in no worker thread!", "Error!"}}))
            << value;
    }
    EXPECT_EQ(bank(), before);
    EXPECT_FALSE(std::filesystem::exists(bankFile));
    EXPECT_EQ(settings(), stored);
}

TEST_F(DspCommands, ACommandWhileTheLastIsWithTheWorkerIsRefusedAndValuesNamingNoneDoNothing)
{
    load();
    run({command(kSavePresets, false), command(kSavePresets, false), command(0.0f, false), command(5.0f, false)});
    EXPECT_EQ(messages(),
              (std::vector<Message>{{"Command not run: the last command has not finished yet!", "Error!"}}));
    host->work();
    run();
    EXPECT_TRUE(std::filesystem::exists(bankFile));
    EXPECT_TRUE(messages().empty());
}

// What the host did is what the message says: a full queue is not a missing
// worker. A job the host loses holds later commands back only for a while:
// after ten seconds of audio at 48 kHz the next command takes over.
TEST_F(DspCommands, AFullWorkerQueueIsToldAsSuchAndALostJobBlocksCommandsOnlyForAWhile)
{
    load();
    host->fillWorkQueue();
    run({command(kSavePresets, false)});
    EXPECT_EQ(messages(), (std::vector<Message>{{"Command not run: the host's worker queue is full!", "Error!"}}));
    host->loseWork();

    run({command(kSavePresets, false)});
    host->loseWork();
    run({command(kSavePresets, false)});
    EXPECT_EQ(messages(),
              (std::vector<Message>{{"Command not run: the last command has not finished yet!", "Error!"}}));
    // 480000 frames in blocks of 64, the lost job's and the refused one's included.
    for (int block = 2; block < 480000 / int(kBlock); ++block) run();
    run({command(kSavePresets, false)});
    EXPECT_TRUE(messages().empty()) << "the next command took over";
    host->work();
    run();
    EXPECT_TRUE(std::filesystem::exists(bankFile));
}

}  // namespace
