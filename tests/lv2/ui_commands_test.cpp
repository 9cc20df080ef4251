// The LV2 editor's menu commands: their questions are asked in the editor's
// process (here on the fake system, which answers as scripted), and only a
// Yes sends the command to the DSP, with the answer to LoadFactory's second
// question; the messages the DSP's command shows come back and are shown at
// the editor's idle. The DSP is the real binary, on a copy of the bundle,
// with a worker.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>

#include "interface/control_indices.h"
#include "lv2/bundle_layout.h"
#include "lv2/port_controller.h"
#include "lv2/ui_messages.h"
#include "platform/system/fake/fake_system.h"
#include "tests/support/lv2_driver.h"
#include "tests/support/temp_folder.h"

using namespace lv2bundle;

namespace {

constexpr std::uint32_t kBlock = 64;
constexpr MessageAnswer kYes = MessageAnswer::yes;

// The message boxes shown so far, as "caption: text" with their buttons.
std::vector<std::string> shown()
{
    std::vector<std::string> texts;
    for (const ShownMessage& message : fakeSystem().messages) {
        const char* buttons = message.buttons == MessageButtons::ok      ? " [OK]"
                              : message.buttons == MessageButtons::yesNo ? " [Yes/No]"
                                                                         : " [Yes/No, No marked]";
        texts.push_back(message.caption + ": " + message.text + buttons);
    }
    return texts;
}
// A command's question, whose Yes overwrites something.
std::string question(const std::string& text) { return "Warning!: " + text + " [Yes/No, No marked]"; }
std::string error(const std::string& text) { return "Error!: " + text + " [OK]"; }
const std::string kUserBankQuestion =
    "Warning!: Reload from User-Default bank? (No = Loads Factory Bank) [Yes/No]";

class EditorCommands : public ::testing::Test {
protected:
    TempFolder folder;
    std::string bundle = folder.file(kBundleName);
    std::string bankFile = bundle + "/Vexmora.bnk";
    std::unique_ptr<lv2driver::Lv2Driver> dsp;
    std::unique_ptr<PortController> editor;
    std::vector<lv2driver::TimedEvent> sent;  // what the editor wrote to the DSP's input sequence
    std::vector<float> silence = std::vector<float>(kBlock, 0.0f);
    std::vector<float> out = std::vector<float>(kBlock);

    void SetUp() override
    {
        fakeSystem().reset();
        std::filesystem::copy(LV2_BUNDLE, bundle, std::filesystem::copy_options::recursive);
        ::setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
        dsp = std::make_unique<lv2driver::Lv2Driver>(bundle, 44100.0, kBlock, true);
        ASSERT_TRUE(dsp->usable());
        editor = std::make_unique<PortController>(*dsp->urids().mapFeature(), write, this, nullptr, bankFile);
    }
    void TearDown() override
    {
        ::unsetenv("XDG_CONFIG_HOME");
        fakeSystem().reset();
    }

    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t,
                      const void* buffer)
    {
        auto& self = *static_cast<EditorCommands*>(const_cast<void*>(controller));
        const auto* atom = static_cast<const LV2_Atom*>(buffer);
        const auto* body = reinterpret_cast<const std::uint8_t*>(atom + 1);
        if (port == kEventsIn && size >= sizeof *atom)
            self.sent.push_back({0, atom->type, {body, body + atom->size}});
    }

    // What the editor sent goes to the DSP, the worker takes its turn, and
    // the DSP's notifications come back to the editor.
    void deliver()
    {
        runDsp(sent);
        sent.clear();
        dsp->work();
        runDsp({});
    }
    void runDsp(const std::vector<lv2driver::TimedEvent>& events)
    {
        dsp->run(silence.data(), silence.data(), out.data(), out.data(), kBlock, events);
        std::vector<std::uint64_t> storage;
        const std::uint32_t eventTransfer = dsp->urids().map(LV2_ATOM__eventTransfer);
        for (const lv2driver::TimedEvent& event : dsp->notifications())
            if (const LV2_Atom_Object* object = lv2driver::objectOf(event, dsp->urids().map(LV2_ATOM__Object), storage))
                editor->portEvent(kNotifyOut, lv2_atom_total_size(&object->atom), eventTransfer, object);
    }

    // The command messages the editor sent: their values and userBank answers.
    std::vector<std::pair<float, bool>> sentCommands()
    {
        std::vector<std::pair<float, bool>> commands;
        std::vector<std::uint64_t> storage;
        for (const lv2driver::TimedEvent& event : sent) {
            const LV2_Atom_Object* object = lv2driver::objectOf(event, dsp->urids().map(LV2_ATOM__Object), storage);
            if (!object || object->body.otype != dsp->urids().map(kCommandMessage)) continue;
            const LV2_Atom* value = nullptr;
            const LV2_Atom* userBank = nullptr;
            lv2_atom_object_get(object, dsp->urids().map(kValueKey), &value, dsp->urids().map(kUserBankKey),
                                &userBank, 0);
            commands.emplace_back(reinterpret_cast<const LV2_Atom_Float*>(value)->body,
                                  reinterpret_cast<const LV2_Atom_Bool*>(userBank)->body != 0);
        }
        return commands;
    }
};

TEST_F(EditorCommands, EachCommandAsksItsQuestionHereAndNoSendsNothing)
{
    const struct {
        float value;
        const char* question;
    } cases[] = {
        {1.0f, "Save Actual Values as Defaults?"},
        {2.0f, "Forget Learned MidiCC?"},
        {3.0f, "Reload Factory Presets?"},
        {4.0f, "Save Current Presets as Factory?"},
    };
    for (const auto& command : cases) {
        fakeSystem().messages.clear();
        editor->setParameterAutomated(kCommandIndex, command.value);
        EXPECT_EQ(shown(), std::vector{question(command.question)}) << command.value;
        EXPECT_TRUE(sent.empty()) << command.value;
    }
    // The about view and the programs menu are the editor's own to show:
    // no question, and nothing for the DSP (which takes none of them).
    fakeSystem().messages.clear();
    for (const std::int32_t own : {std::int32_t(kCommandIndex), std::int32_t(kAboutIndex), std::int32_t(kPresetsIndex)})
        editor->setParameterAutomated(own, 0.0f);
    EXPECT_TRUE(fakeSystem().messages.empty());
    EXPECT_TRUE(sent.empty());
}

TEST_F(EditorCommands, YesSendsTheCommandAndLoadFactoryAsksOfTheUserBankOnlyWhenItsFileOpens)
{
    fakeSystem().answers = {kYes};
    editor->setParameterAutomated(kCommandIndex, 3.0f);
    EXPECT_EQ(shown(), std::vector{question("Reload Factory Presets?")}) << "no bank file, no second question";
    EXPECT_EQ(sentCommands(), (std::vector<std::pair<float, bool>>{{3.0f, false}}));
    sent.clear();

    fakeSystem().files[bankFile] = {1, 2, 3};
    for (const MessageAnswer second : {MessageAnswer::yes, MessageAnswer::no}) {
        fakeSystem().messages.clear();
        fakeSystem().answers = {kYes, second};
        editor->runMenuCommand(3.0f);
        EXPECT_EQ(shown(), (std::vector{question("Reload Factory Presets?"), kUserBankQuestion}));
    }
    EXPECT_EQ(sentCommands(), (std::vector<std::pair<float, bool>>{{3.0f, true}, {3.0f, false}}));
}

TEST_F(EditorCommands, SavePresetsConfirmedHereWritesTheBankFileThere)
{
    fakeSystem().answers = {kYes};
    editor->setParameterAutomated(kCommandIndex, 4.0f);
    deliver();
    EXPECT_EQ(std::filesystem::file_size(bankFile), 9648u);
    editor->showMessages();
    EXPECT_EQ(fakeSystem().messages.size(), 1u) << "the question alone: a saved bank says nothing";
}

TEST_F(EditorCommands, TheDspsMessagesAreShownHereAtIdleInTheirOrder)
{
    std::filesystem::create_directory(bankFile);  // the bank file cannot be written
    fakeSystem().answers = {kYes, kYes};
    editor->setParameterAutomated(kCommandIndex, 4.0f);
    editor->setParameterAutomated(kCommandIndex, 4.0f);  // while the first is with the worker
    deliver();
    fakeSystem().messages.clear();
    editor->showMessages();
    EXPECT_EQ(shown(), (std::vector{error("Command not run: the last command has not finished yet!"),
                                    error("Could not save presets!")}));
    fakeSystem().messages.clear();
    editor->showMessages();
    EXPECT_TRUE(fakeSystem().messages.empty()) << "each is shown once";
}

}  // namespace
