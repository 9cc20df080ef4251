/*
 * Forwards the editor's reads and edits to the effect and keeps no copies, so a read gives the
 * effect's value at that moment. Value changes and gesture marks also go to the host, and a null
 * host drops only that notice.
 */
#include "effect/in_process_controller.h"

#include "effect/effect.h"
#include "platform/relaxed.h"
#include "platform/system/system_services.h"

float InProcessController::parameterValue(std::int32_t index) { return effect.getParameter(index); }

std::int32_t InProcessController::currentProgram() { return effect.getProgram(); }

std::int32_t InProcessController::learnedController(std::int32_t index)
{
    // The image's array is indexed unchecked, so the guard must come first; other indices give 0,
    // the number a new parameter record starts with.
    return isParameterIndex(index) ? loadRelaxed(effect.bankImage().parameters[index].midiCc) : 0;
}

std::int32_t InProcessController::pendingLearnTarget() { return effect.pendingLearnTarget(); }

float InProcessController::sampleRate() { return effect.getSampleRate(); }

bool InProcessController::processorHasSse() { return systemServices().processorHasSse(); }

// The effect takes the value first, then the host records it.
void InProcessController::setParameterAutomated(std::int32_t index, float value)
{
    effect.setParameter(index, value);
    // The host gets the value as passed: 1.5 is stored as 1.0 in a clamped parameter but reported
    // as 1.5.
    if (host) host->automate(index, value);
}

void InProcessController::beginEdit(std::int32_t index)
{
    if (host) host->beginEdit(index);
}

void InProcessController::endEdit(std::int32_t index)
{
    if (host) host->endEdit(index);
}

void InProcessController::setProgram(std::int32_t program) { effect.setProgram(program); }

void InProcessController::runMenuCommand(float value) { effect.runMenuCommand(value); }

void InProcessController::markUserInterfaceThread() { effect.markUserInterfaceThread(); }
