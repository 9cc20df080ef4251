/*
 * Prints two tables to standard output, one row for each program or parameter of the module at the
 * given path. Both commands share one option, the module path, and each run opens the plug-in,
 * only reads from it and lets it go at the end. Rows are numbered from 0, the index that --program
 * and --param take.
 */
#include "host/tool/listing_commands.h"

#include <algorithm>
#include <cstdio>

#include "host/tool/command_line.h"

namespace vsthost::tool {

namespace {

// Names are shown without their trailing blanks, as they are typed.
std::string shownName(const std::string& name) { return name.substr(0, name.find_last_not_of(' ') + 1); }

}  // namespace

void defineListingCommand(CLI::App& command, ListingOptions& options)
{
    addModuleArgument(command, options.modulePath);
}

int runPrograms(const ListingOptions& options)
{
    const std::unique_ptr<HostedPlugin> plugin = openPlugin(options.modulePath);
    const VstInt32 current = plugin->program();
    std::printf("index  menu  name\n");
    // The menu column is the index plus 1: program 0 is entry 1 there.
    for (VstInt32 program = 0; program < plugin->programCount(); ++program)
        std::printf("%5d  %4d  %s%s\n", static_cast<int>(program), static_cast<int>(program + 1),
                    shownName(plugin->programName(program)).c_str(), program == current ? "  (current)" : "");
    return 0;
}

int runParams(const ListingOptions& options)
{
    const std::unique_ptr<HostedPlugin> plugin = openPlugin(options.modulePath);
    const VstInt32 count = plugin->parameterCount();
    // A first pass gathers the names so that the column fits the longest; 4 is the width of its
    // heading, the least it may have.
    std::vector<std::string> names;
    std::size_t width = 4;
    for (VstInt32 index = 0; index < count; ++index) {
        names.push_back(shownName(plugin->parameterName(index)));
        width = std::max(width, names.back().size());
    }
    std::printf("index  %-*s  value       display\n", static_cast<int>(width), "name");
    for (VstInt32 index = 0; index < count; ++index) {
        const std::string display = shownName(plugin->parameterDisplay(index));
        // With the label "dB", a display of "-6.0" prints as "-6.0 dB", and one of "-6.0 dB"
        // prints unchanged.
        std::string label = shownName(plugin->parameterLabel(index));
        // A display that carries its unit already (as VST 3 texts may) gets none more.
        if (!label.empty() && display.size() >= label.size() &&
            display.compare(display.size() - label.size(), label.size(), label) == 0)
            label.clear();
        std::printf("%5d  %-*s  %-10.6g  %s%s%s\n", static_cast<int>(index), static_cast<int>(width),
                    names[static_cast<std::size_t>(index)].c_str(), static_cast<double>(plugin->parameter(index)),
                    display.c_str(), label.empty() ? "" : " ", label.c_str());
    }
    return 0;
}

}  // namespace vsthost::tool
