/*
 * Stands in for a VST2 host: the callback logs each call, and tests read or steer it through
 * function-local statics. These are shared by all effects in the process, so reset is needed to
 * keep one test's calls and answers from reaching the next.
 */
#include "tests/support/recording_host.h"

#include <algorithm>

std::vector<HostCall>& RecordingHost::calls()
{
    static std::vector<HostCall> recorded;
    return recorded;
}

VstIntPtr& RecordingHost::versionAnswer()
{
    static VstIntPtr answer = 2400;
    return answer;
}

std::function<void(AEffect*, VstInt32)>& RecordingHost::reaction()
{
    static std::function<void(AEffect*, VstInt32)> react;
    return react;
}

VstIntPtr VSTCALLBACK RecordingHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void*, float opt)
{
    calls().push_back({opcode, index, value, opt});
    // Runs after the call is recorded, so a reaction already finds it in calls().
    if (reaction()) reaction()(effect, opcode);
    return opcode == audioMasterVersion ? versionAnswer() : 0;
}

int RecordingHost::count(VstInt32 opcode)
{
    return int(std::count_if(calls().begin(), calls().end(), [&](const HostCall& c) { return c.opcode == opcode; }));
}

void RecordingHost::reset()
{
    calls().clear();
    versionAnswer() = 2400;
    reaction() = nullptr;
}
