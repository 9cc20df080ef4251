// The editor's command menu (index 15): each command asks first and runs only
// on Yes. Learn requests (index 23) go to the learn handler.
#include "effect/effect.h"
#include "midi/settings_store.h"
#include "platform/relaxed.h"
#include "platform/system/system_services.h"
#include "programs/bank_file.h"
#include "programs/live_image.h"

namespace {

// The questions and messages as the system's message boxes, in this process.
class SystemDialogs final : public CommandDialogs {
public:
    bool confirm(const char* question, MessageButtons buttons) override
    {
        return systemServices().showMessage(question, kQuestionCaption, buttons) == MessageAnswer::yes;
    }
    void inform(const char* text, const char* caption) override
    {
        systemServices().showMessage(text, caption, MessageButtons::ok);
    }
};

}  // namespace

// Any thread, from setParameter.
void Effect::handleCommand(std::int32_t index, float value)
{
    if (index == kLearnIndex) {
        handleLearnCommand(value);
        return;
    }
    if (index != kCommandIndex) return;
    // The question would block a thread that must not wait for the user (the
    // audio thread, say): the editor asks it at its next idle on the
    // user-interface thread (dropped while its window is closed).
    if (!uiThread.isCurrent()) {
        listener->deferCommand(value);
        return;
    }
    runMenuCommand(value);
}

void Effect::runMenuCommand(float value)
{
    const MenuCommandEntry* entry = findMenuCommand(value);
    SystemDialogs dialogs;
    if (!entry) return;
    if (dialogs.confirm(entry->question, kCommandQuestionButtons)) runConfirmedCommand(value, dialogs);
    if (commandListener) commandListener->commandRan(entry->command);
}

void Effect::runConfirmedCommand(float value, CommandDialogs& dialogs)
{
    const MenuCommandEntry* entry = findMenuCommand(value);
    if (!entry) return;
    switch (entry->command) {
    case MenuCommand::saveDefaults: runDefaultCommand(dialogs); break;
    case MenuCommand::forgetLearned: runMidiForgetCommand(); break;
    case MenuCommand::loadFactory: runLoadFactoryCommand(dialogs); break;
    case MenuCommand::savePresets: runSavePresetsCommand(dialogs); break;
    }
}

void Effect::runDefaultCommand(CommandDialogs& dialogs)
{
    bool failed = false;
    for (const ParameterRecord& record : programs.image().parameters) {
        if (loadRelaxed(record.registryDefault) &&
            !writeRegistryNumber(kEffectName, defaultValueName(record).text,
                                 defaultValueNumber(loadRelaxed(record.value)))) {
            dialogs.inform("Error saving registery!", "Error!");
            failed = true;
        }
        if (!writeRegistryNumber(kEffectName, midiCcValueName(record).text,
                                 std::uint32_t(loadRelaxed(record.midiCc)))) {
            dialogs.inform("Error saving Midi-CC registery!", "Error!");
            failed = true;
        }
    }
    // Only a full success says so; after a failure the last word is the error.
    if (!failed) dialogs.inform("Default Values Saved!", "Ok!");
}

void Effect::runMidiForgetCommand()
{
    // The settings store keeps its assignments, and a pending learn stays pending.
    for (std::int32_t i = 0; i < kNumParameters; ++i) storeRelaxed(programs.parameter(i).midiCc, 0);
    listener->refreshLearnViews();
}

void Effect::runLoadFactoryCommand(CommandDialogs& dialogs)
{
    const std::optional<std::vector<std::uint8_t>> file = readUserBank();
    if (file && dialogs.confirm(kUserBankQuestion, kUserBankQuestionButtons))
        reloadPrograms(*file);
    else
        reloadPrograms(std::nullopt);
}

std::optional<std::vector<std::uint8_t>> Effect::readUserBank() const { return readBankFile(bankFilePath()); }

void Effect::reloadPrograms(std::optional<std::span<const std::uint8_t>> userBank)
{
    if (userBank)
        writeBankBytes(0, *userBank);
    else
        loadFactoryPrograms();
    setProgram(getProgram());
    // The programs changed under the menu: show their new names.
    renameProgramMenu();
}

void Effect::runSavePresetsCommand(CommandDialogs& dialogs)
{
    const std::string path = bankFilePath();
    if (path.empty()) {
        dialogs.inform("Could not find proper VST DLL location!", "Error!");
        return;
    }
    // Replaced as a whole: a failed write leaves the old bank file as it was.
    BankImage image;
    programs.copySteady(image);
    if (!systemServices().replaceFile(path, imageBytes(image))) dialogs.inform("Could not save presets!", "Error!");
}
