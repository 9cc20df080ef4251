// The editor's command menu (index 15): each command asks first and runs only
// on Yes. Learn requests (index 23) go to the learn handler.
#include "midi/settings_names.h"
#include "platform/relaxed.h"
#include "platform/system/system_services.h"
#include "effect/effect.h"
#include "programs/bank_file.h"
#include "programs/live_image.h"

namespace {

struct MenuCommand {
    float value;  // the menu entry's position; 0 ("About") belongs to the editor
    const char* question;
    void (Effect::*run)();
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
    static constexpr MenuCommand kCommands[] = {
        {1.0f, "Save Actual Values as Defaults?", &Effect::runDefaultCommand},
        {2.0f, "Forget Learned MidiCC?", &Effect::runMidiForgetCommand},
        {3.0f, "Reload Factory Presets?", &Effect::runLoadFactoryCommand},
        {4.0f, "Save Current Presets as Factory?", &Effect::runSavePresetsCommand},
    };
    for (const MenuCommand& command : kCommands)
        if (value == command.value && confirm(command.question)) (this->*command.run)();
}

bool Effect::confirm(const char* question)
{
    return systemServices().showMessage(question, "Warning!", MessageButtons::yesNo) == MessageAnswer::yes;
}

void Effect::showError(const char* text) { systemServices().showMessage(text, "Error!", MessageButtons::ok); }

void Effect::runDefaultCommand()
{
    bool failed = false;
    for (const ParameterRecord& record : bank.parameters) {
        if (loadRelaxed(record.registryDefault) &&
            !writeRegistryNumber(kEffectName, defaultValueName(record).text,
                                 defaultValueNumber(loadRelaxed(record.value)))) {
            showError("Error saving registery!");
            failed = true;
        }
        if (!writeRegistryNumber(kEffectName, midiCcValueName(record).text,
                                 std::uint32_t(loadRelaxed(record.midiCc)))) {
            showError("Error saving Midi-CC registery!");
            failed = true;
        }
    }
    // Only a full success says so; after a failure the last word is the error.
    if (!failed) systemServices().showMessage("Default Values Saved!", "Ok!", MessageButtons::ok);
}

void Effect::runMidiForgetCommand()
{
    // The settings store keeps its assignments, and a pending learn stays pending.
    for (ParameterRecord& record : bank.parameters) storeRelaxed(record.midiCc, 0);
    listener->refreshLearnViews();
}

void Effect::runLoadFactoryCommand()
{
    const auto file = readBankFile(bankFilePath());
    if (file && confirm("Reload from User-Default bank? (No = Loads Factory Bank)"))
        writeBankBytes(0, *file);
    else
        loadFactoryPrograms();
    setProgram(getProgram());
    // The programs changed under the menu: show their new names.
    renameProgramMenu();
}

void Effect::runSavePresetsCommand()
{
    const std::string path = bankFilePath();
    if (path.empty()) {
        showError("Could not find proper VST DLL location!");
        return;
    }
    // Replaced as a whole: a failed write leaves the old bank file as it was.
    BankImage image;
    imageChanges.copySteady([&] { copyImage(bank, image); });
    if (!systemServices().replaceFile(path, imageBytes(image))) showError("Could not save presets!");
}
