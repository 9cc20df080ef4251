// A host callback that records every call the effect makes and answers the
// version query as told.
#pragma once

#include <functional>
#include <vector>

#include "platform/vst2/aeffect.h"

struct HostCall {
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
    float opt;
};

struct RecordingHost {
    static std::vector<HostCall>& calls();
    static VstIntPtr& versionAnswer();
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
    static int count(VstInt32 opcode);
    // Runs inside every call after it is recorded, as a host's own code
    // would (closing the editor from inside an automation call, say).
    static std::function<void(AEffect* effect, VstInt32 opcode)>& reaction();
    static void reset();
};
