// Programs and parameters picked on the command line by index or by name,
// checked against what the loaded module has.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "host/lib/hosted_plugin.h"

namespace vsthost::tool {

// A name as a user types it: without trailing blanks, in lower case.
std::string comparableName(const std::string& name);

// "3" (counting from 0) or a program name. A UsageError names the valid range
// or says that no program has the name.
VstInt32 findProgram(HostedPlugin& plugin, const std::string& text);

// "INDEX=VALUE" or "NAME=VALUE", the value from 0 to 1. A UsageError names
// the valid range or says that no parameter has the name.
std::pair<VstInt32, float> findParameterSetting(HostedPlugin& plugin, const std::string& text);

// Every program and parameter setting of the options, in their order.
struct ModuleSettings {
    std::string program;  // empty: the module's own
    std::vector<std::string> parameters;
    std::vector<std::string> points;  // "FRAME:KEY=VALUE", changes within the run
};
// Picks the program, then sets the parameters; every name and range is
// checked before the module is changed at all.
void applySettings(HostedPlugin& plugin, const ModuleSettings& settings);

// Parameter changes at frames of a run, handed to the plug-in block by
// block at their offsets. A UsageError for a bad point, or for a plug-in
// whose blocks carry no points.
class ParameterPoints {
public:
    ParameterPoints(HostedPlugin& plugin, const ModuleSettings& settings);
    // Before the block of `frames` frames from `blockStart`: the points in it.
    void queue(std::int64_t blockStart, VstInt32 frames);

private:
    struct Point {
        std::int64_t frame;
        VstInt32 index;
        float value;
    };
    HostedPlugin& plugin;
    std::vector<Point> points;
    std::size_t cursor = 0;
};

}  // namespace vsthost::tool
