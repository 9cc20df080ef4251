// One processing call's record: the block's audio buffers, its transport
// and its event lists. Audio thread; every pointer lives for the call.
#pragma once

#include <cstdint>

#include "platform/clap/clap_events.h"

namespace clap {

struct AudioBuffer {
    float** data32;  // one of the two is set
    double** data64;
    std::uint32_t channelCount;
    std::uint32_t latency;
    std::uint64_t constantMask;  // bit n: channel n holds one value (a hint; it is still filled)
};

struct Process {
    std::int64_t steadyTime;  // -1 if unknown
    std::uint32_t framesCount;
    const EventTransport* transport;  // the state at frame 0; null for a free-running host
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    std::uint32_t audioInputsCount;
    std::uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

enum ProcessStatus : std::int32_t {
    kProcessError = 0,  // the output is to be thrown away
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,  // ask the tail extension
    kProcessSleep = 4,  // until the next event or a change of input
};

}  // namespace clap
