// The editor's command menu (index 15): the values that name a command, the
// question each asks before it runs, and what a command needs from whoever
// runs it. Header only: the effect runs the commands, while an editor in a
// process of its own (LV2) asks their questions in its process.
//
// Any thread: constants and lookups only.
#pragma once

#include "platform/message_answer.h"

enum class MenuCommand { saveDefaults, forgetLearned, loadFactory, savePresets };

struct MenuCommandEntry {
    float value;  // the menu entry's position; 0 ("About") belongs to the editor
    MenuCommand command;
    const char* question;  // asked first; only Yes goes on
};

inline constexpr MenuCommandEntry kMenuCommands[] = {
    {1.0f, MenuCommand::saveDefaults, "Save Actual Values as Defaults?"},
    {2.0f, MenuCommand::forgetLearned, "Forget Learned MidiCC?"},
    {3.0f, MenuCommand::loadFactory, "Reload Factory Presets?"},
    {4.0f, MenuCommand::savePresets, "Save Current Presets as Factory?"},
};

// A command's Yes overwrites something, so its question defaults to No.
inline constexpr MessageButtons kCommandQuestionButtons = MessageButtons::yesNoDefaultNo;
// LoadFactory's second question, asked only when the bank file opens. Either
// answer replaces the programs: neither is the safe one.
inline constexpr char kUserBankQuestion[] = "Reload from User-Default bank? (No = Loads Factory Bank)";
inline constexpr MessageButtons kUserBankQuestionButtons = MessageButtons::yesNo;
inline constexpr char kQuestionCaption[] = "Warning!";

// The command value names (compared exactly), or null for a value that names none.
inline const MenuCommandEntry* findMenuCommand(float value)
{
    for (const MenuCommandEntry& entry : kMenuCommands)
        if (value == entry.value) return &entry;
    return nullptr;
}

// How a running command asks and tells: the system's message boxes in the
// editor's own process, answers given beforehand and messages carried back
// where the editor runs elsewhere. Called on the thread that runs the command.
class CommandDialogs {
public:
    virtual ~CommandDialogs() = default;
    // A question with Yes and No (caption "Warning!"): true for Yes.
    virtual bool confirm(const char* question, MessageButtons buttons) = 0;
    // A message with one OK button.
    virtual void inform(const char* text, const char* caption) = 0;
};
