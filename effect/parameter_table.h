// The twelve parameters' names and defaults, in index order: the one table
// every format's metadata is made from.
#pragma once

#include "interface/control_indices.h"

struct ParameterDefinition {
    const char* name;  // exact, trailing blanks included
    float defaultValue;
};

inline constexpr ParameterDefinition kParameterDefinitions[kNumParameters] = {
    {"Tuning", 0.3f}, {"Rate", 0.1f},   {"Random ", 0.4f}, {"Mix  ", 0.9f},
    {"Timbre", 0.1f}, {"Stereo", 0.4f}, {"Delay", 0.4f},   {"Feedback", 0.4f},
    {"Volume", 0.1f}, {"Dry", 0.1f},    {"Fix", 0.0f},     {"Gating", 1.0f},
};
