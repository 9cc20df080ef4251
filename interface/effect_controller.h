// The editor's only way to the effect. One implementation calls the effect
// in the same process (VST 2, the standalone program); another travels
// through ports and messages (LV2, where the editor may run in another
// process), so nothing here hands out the effect's memory.
//
// User-interface thread, every call.
#pragma once

#include <cstdint>

class EffectController {
public:
    virtual ~EffectController() = default;

    // What the editor shows.
    // Index's value: parameters 0-11, and the menus' own 13 and 25.
    virtual float parameterValue(std::int32_t index) = 0;
    virtual std::int32_t currentProgram() = 0;
    // The controller learned by parameter index, 0 for none.
    virtual std::int32_t learnedController(std::int32_t index) = 0;
    // The parameter waiting for a controller after "MidiLearn", -1 for none.
    virtual std::int32_t pendingLearnTarget() = 0;
    // The rate the engine runs at (Hz), for values shown in time units.
    virtual float sampleRate() = 0;
    // Whether the about view's version line may name the SSE build.
    virtual bool processorHasSse() = 0;

    // What the user does. A change of index (a parameter, one of the
    // editor's controls or a command) is taken by the effect and reported to
    // the host as automation; gestures bracket the changes of a drag.
    virtual void setParameterAutomated(std::int32_t index, float value) = 0;
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void endEdit(std::int32_t index) = 0;
    // An entry of the programs menu was chosen.
    virtual void setProgram(std::int32_t program) = 0;
    // A menu command that waited for the editor's idle: asks its question
    // and runs it on Yes.
    virtual void runMenuCommand(float value) = 0;
    // The editor tells on which thread the host shows its window (at open and
    // idle); commands arriving on any other thread wait for that one.
    virtual void markUserInterfaceThread() = 0;
};
