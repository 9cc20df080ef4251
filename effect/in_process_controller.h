// The editor's interface to an effect in the same process: the standalone
// program and the VST 2 module hand this to their editor.
//
// User-interface thread, every call (as the interface says).
#pragma once

#include "interface/effect_controller.h"
#include "interface/effect_host.h"

class Effect;

class InProcessController : public EffectController {
public:
    // host may be null: nobody is told of automation and gestures.
    InProcessController(Effect& effect, EffectHost* host) : effect(effect), host(host) {}

    float parameterValue(std::int32_t index) override;
    std::int32_t currentProgram() override;
    std::int32_t learnedController(std::int32_t index) override;
    std::int32_t pendingLearnTarget() override;
    float sampleRate() override;
    bool processorHasSse() override;

    void setParameterAutomated(std::int32_t index, float value) override;
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    void setProgram(std::int32_t program) override;
    void runMenuCommand(float value) override;
    void markUserInterfaceThread() override;

private:
    Effect& effect;
    EffectHost* host;
};
