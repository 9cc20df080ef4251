// The VST 3 parameters and their ids: the effect's 12 parameters under their
// VST 2 indices (so automation a host moves over from the VST 2 module keeps
// its lanes), the program choice, the bypass switch, and one hidden
// parameter per MIDI channel and controller, which the host's controller
// mapping drives and the edge turns back into the controller messages the
// effect takes. The hidden ones come after every other.
//
// Any thread (constants and pure functions).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "interface/control_indices.h"
#include "platform/vst3/base.h"

namespace vst3plugin {

using vst3::ParamID;

inline constexpr ParamID kProgramParamId = 128;
inline constexpr ParamID kBypassParamId = 129;
inline constexpr int kMidiChannels = 16;
inline constexpr int kMidiControllers = 128;
inline constexpr ParamID kFirstControllerParamId = 1024;
inline constexpr int kControllerParamCount = kMidiChannels * kMidiControllers;

// List order: the 12 parameters, the program, the bypass, then the hidden ones.
inline constexpr int kProgramParamIndex = kNumParameters;
inline constexpr int kBypassParamIndex = kNumParameters + 1;
inline constexpr int kFirstControllerParamIndex = kNumParameters + 2;
inline constexpr int kParameterCount = kFirstControllerParamIndex + kControllerParamCount;

inline constexpr vst3::int32 kProgramListId = 1;

constexpr ParamID controllerParamId(int channel, int controller)
{
    return kFirstControllerParamId + static_cast<ParamID>(channel * kMidiControllers + controller);
}

constexpr bool isControllerParam(ParamID id)
{
    return id >= kFirstControllerParamId && id < kFirstControllerParamId + kControllerParamCount;
}

// The channel and controller a hidden parameter stands for.
constexpr int channelOf(ParamID id) { return static_cast<int>(id - kFirstControllerParamId) / kMidiControllers; }
constexpr int controllerOf(ParamID id) { return static_cast<int>(id - kFirstControllerParamId) % kMidiControllers; }

// The id at a place in the list, and back; kNoParamId / -1 for none.
constexpr ParamID parameterIdAt(int index)
{
    if (index >= 0 && index < kNumParameters) return static_cast<ParamID>(index);
    if (index == kProgramParamIndex) return kProgramParamId;
    if (index == kBypassParamIndex) return kBypassParamId;
    if (index >= kFirstControllerParamIndex && index < kParameterCount)
        return kFirstControllerParamId + static_cast<ParamID>(index - kFirstControllerParamIndex);
    return vst3::kNoParamId;
}

constexpr int parameterIndexOf(ParamID id)
{
    if (id < static_cast<ParamID>(kNumParameters)) return static_cast<int>(id);
    if (id == kProgramParamId) return kProgramParamIndex;
    if (id == kBypassParamId) return kBypassParamIndex;
    if (isControllerParam(id)) return kFirstControllerParamIndex + static_cast<int>(id - kFirstControllerParamId);
    return -1;
}

// A host's normalised value within 0-1; not a number counts as 0.
inline double unitValue(double value) { return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0); }

// n of count steps (0 to count - 1) from a normalised value, and back.
inline int stepOf(double value, int count)
{
    return std::clamp(static_cast<int>(std::floor(unitValue(value) * (count - 1) + 0.5)), 0, count - 1);
}
inline double normalizedStep(int step, int count) { return static_cast<double>(step) / (count - 1); }

inline int programOf(double value) { return stepOf(value, kNumPrograms); }
inline double programValue(int program) { return normalizedStep(program, kNumPrograms); }
// A controller's data byte: Ardour sends value / 127.
inline int controllerDataOf(double value) { return stepOf(value, 128); }

}  // namespace vst3plugin
