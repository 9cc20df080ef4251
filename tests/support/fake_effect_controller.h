// A stand-in for the effect behind an editor, for the editor's own tests: it
// answers what the editor reads from state a test sets, and records what the
// editor asks of the effect, in order. What the effect tells its editor a
// test tells the editor itself, through the editor's EditorListener side.
//
// User-interface thread, every call (as the interface says); a test changes
// the state between the editor's calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "interface/control_indices.h"
#include "interface/effect_controller.h"

// One request of the editor.
struct ControllerCall {
    enum Kind { automate, beginEdit, endEdit, setProgram, menuCommand, userInterfaceMark };
    Kind kind;
    std::int32_t index = 0;         // the index automated or edited, the program chosen
    float value = 0.0f;             // the value automated, the menu command
    std::uintptr_t messageOwner = 0;  // MessageOwner's window during the call
};

using Automation = std::vector<std::pair<std::int32_t, float>>;

class FakeEffectController final : public EffectController {
public:
    float parameterValue(std::int32_t index) override;
    std::int32_t currentProgram() override { return program; }
    std::int32_t learnedController(std::int32_t index) override;
    std::int32_t pendingLearnTarget() override { return learnTarget; }
    float sampleRate() override { return rate; }
    bool processorHasSse() override { return sse; }

    // An automated parameter's value is kept, as the effect stores it; a
    // chosen program becomes the current one.
    void setParameterAutomated(std::int32_t index, float value) override;
    void beginEdit(std::int32_t index) override { record({ControllerCall::beginEdit, index}); }
    void endEdit(std::int32_t index) override { record({ControllerCall::endEdit, index}); }
    void setProgram(std::int32_t chosen) override;
    void runMenuCommand(float value) override { record({ControllerCall::menuCommand, 0, value}); }
    void markUserInterfaceThread() override { record({ControllerCall::userInterfaceMark}); }

    // The automation recorded since the last look, in order.
    Automation takeAutomation();
    void forgetCalls();
    int count(ControllerCall::Kind kind) const;

    // What the editor reads: a fresh effect's defaults until a test says.
    std::array<float, kNumParameters> values{0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f, 0.4f, 0.4f, 0.1f, 0.1f, 0.0f, 1.0f};
    std::int32_t program = 0;
    std::array<std::int32_t, kNumParameters> controllers{};  // learned, 0 for none
    std::int32_t learnTarget = -1;
    float rate = 44100.0f;
    bool sse = true;

    std::vector<ControllerCall> calls;
    // Runs inside every call once it is recorded, as an effect's host may
    // (closing the editor from inside an automation call, say).
    std::function<void(const ControllerCall&)> reaction;

private:
    void record(const ControllerCall& call);
    std::size_t automationSeen = 0;
};
