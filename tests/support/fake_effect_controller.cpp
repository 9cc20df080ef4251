/*
 * Answers the editor from the fields a test sets and logs its requests in calls. Each request
 * passes through record, which appends it and then runs the test's reaction, so the setters store
 * their value first and the reaction already sees it. automationSeen marks how far takeAutomation
 * has read that log.
 */
#include "fake_effect_controller.h"

#include <algorithm>

#include "platform/message_answer.h"

float FakeEffectController::parameterValue(std::int32_t index)
{
    // The menus' own indices (auto-glide, volume) read 0, as the effect answers.
    return isParameterIndex(index) ? values[std::size_t(index)] : 0.0f;
}

std::int32_t FakeEffectController::learnedController(std::int32_t index)
{
    return isParameterIndex(index) ? controllers[std::size_t(index)] : 0;
}

void FakeEffectController::setParameterAutomated(std::int32_t index, float value)
{
    if (isParameterIndex(index)) values[std::size_t(index)] = value;
    // An index outside the parameters is still recorded, though no value is stored.
    record({ControllerCall::automate, index, value});
}

void FakeEffectController::setProgram(std::int32_t chosen)
{
    if (isProgramIndex(chosen)) program = chosen;
    record({ControllerCall::setProgram, chosen});
}

void FakeEffectController::record(const ControllerCall& call)
{
    ControllerCall made = call;
    made.messageOwner = MessageOwner::window();
    calls.push_back(made);
    // A copy: the reaction may make the editor call again.
    if (reaction) reaction(made);
}

Automation FakeEffectController::takeAutomation()
{
    Automation found;
    for (; automationSeen < calls.size(); ++automationSeen)
        if (calls[automationSeen].kind == ControllerCall::automate)
            found.emplace_back(calls[automationSeen].index, calls[automationSeen].value);
    return found;
}

void FakeEffectController::forgetCalls()
{
    // The mark goes back with the log; left at 5, it would hide the next five calls.
    calls.clear();
    automationSeen = 0;
}

int FakeEffectController::count(ControllerCall::Kind kind) const
{
    return int(std::count_if(calls.begin(), calls.end(), [kind](const ControllerCall& c) { return c.kind == kind; }));
}
