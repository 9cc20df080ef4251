// The 128 programs: selection, names, copies.
#include "platform/relaxed.h"
#include "effect/effect.h"

// setChunk and runLoadFactoryCommand pass the current index to apply values just replaced in the
// image, so an unchanged program must not return early.
void Effect::setProgram(std::int32_t program)
{
    if (!isProgramIndex(program)) return;
    storeRelaxed(curProgram, program);
    applyProgramValues();
    if (host) host->updateDisplay();
    listener->showCurrentProgram();
}

void Effect::setProgramName(const char* name)
{
    const std::int32_t program = getProgram();
    setNameField(bank.programs[program].name, name);
    // The editor keeps the menu's texts itself; it learns of the new name.
    renameProgramEntry(program);
}

void Effect::getProgramName(char* name) const { copyNameField(name, bank.programs[getProgram()].name); }

// The index is not checked here: getProgramNameIndexed tests it first and renameProgramMenu stays
// below kNumPrograms. The text needs kNameTextSize bytes, because a field without a terminator
// yields 24 characters plus the added zero.
void Effect::programNameAt(std::int32_t index, char* text) const { copyNameField(text, bank.programs[index].name); }

bool Effect::getProgramNameIndexed(std::int32_t, std::int32_t index, char* text) const
{
    if (!isProgramIndex(index)) return false;
    programNameAt(index, text);
    return true;
}

bool Effect::copyProgram(std::int32_t destination)
{
    if (!isProgramIndex(destination)) return false;
    const ProgramRecord& source = bank.programs[getProgram()];
    ProgramRecord& target = bank.programs[destination];
    // Copying the current program onto itself succeeds without touching the record or the menu.
    if (&source == &target) return true;
    for (std::size_t i = 0; i < kNameSize; ++i) target.name[i] = source.name[i];
    for (std::int32_t i = 0; i < kNumParameters; ++i) storeRelaxed(target.values[i], loadRelaxed(source.values[i]));
    renameProgramEntry(destination);
    return true;
}
