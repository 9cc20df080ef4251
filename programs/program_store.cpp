// The 128 programs: selection, names, copies.
#include "editor/effect_editor.h"
#include "platform/relaxed.h"
#include "plugin/effect_plugin.h"

void EffectPlugin::setProgram(VstInt32 program)
{
    if (!isProgramIndex(program)) return;
    storeRelaxed(curProgram, program);
    applyProgramValues();
    updateDisplay();
    if (EffectEditor* view = effectEditor()) view->showCurrentProgram();
}

void EffectPlugin::setProgramName(char* name)
{
    const VstInt32 program = getProgram();
    setNameField(bank.programs[program].name, name);
    // The editor keeps the menu's texts itself; it learns of the new name.
    renameProgramEntry(program);
}

void EffectPlugin::getProgramName(char* name) { copyNameField(name, bank.programs[getProgram()].name); }

void EffectPlugin::programNameAt(VstInt32 index, char* text) const { copyNameField(text, bank.programs[index].name); }

bool EffectPlugin::getProgramNameIndexed(VstInt32, VstInt32 index, char* text)
{
    if (!isProgramIndex(index)) return false;
    programNameAt(index, text);
    return true;
}

bool EffectPlugin::copyProgram(VstInt32 destination)
{
    if (!isProgramIndex(destination)) return false;
    const ProgramRecord& source = bank.programs[getProgram()];
    ProgramRecord& target = bank.programs[destination];
    if (&source == &target) return true;
    for (std::size_t i = 0; i < kNameSize; ++i) target.name[i] = source.name[i];
    for (VstInt32 i = 0; i < kNumParameters; ++i) storeRelaxed(target.values[i], loadRelaxed(source.values[i]));
    renameProgramEntry(destination);
    return true;
}
