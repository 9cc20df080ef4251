// edit MODULE: the module's editor in a window of the tool's own, driven by
// a script of pointer and key input with pictures between the steps, while
// the automation the editor sends the host is printed. Without a script the
// window stays open until the user closes it.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <utility>
#include <vector>

#include "host/tool/module_names.h"

namespace vsthost::tool {

inline constexpr unsigned kShiftHeld = 1;
inline constexpr unsigned kControlHeld = 2;

struct EditStep {
    enum class Kind { click, drag, wheel, key, wait, shot };
    Kind kind = Kind::click;
    int x = 0;  // editor window coordinates (a drag's start)
    int y = 0;
    int toX = 0;  // a drag's end
    int toY = 0;
    unsigned button = 1;  // click: 1 left, 2 middle, 3 right
    int wheelSteps = 0;   // > 0 away from the user
    int milliseconds = 0;  // a wait
    unsigned modifiers = 0;  // kShiftHeld, kControlHeld
    std::string text;        // the key's X name (Escape, Return, a), or the picture's file
};

struct EditOptions {
    std::string module;
    ModuleSettings settings;  // before the editor opens
    std::vector<EditStep> steps;
    std::string shotFolder;  // when set, a picture after every input step
};

// The command line as given: the steps' options in their order, read into
// EditOptions only when the command runs.
struct EditCommandLine {
    std::string modulePath;
    ModuleSettings settings;
    std::string shotFolder;
    std::vector<std::pair<std::string, std::string>> words;  // option, value ("" for --shift, --control)
};

void defineEditCommand(CLI::App& command, EditCommandLine& line);
// Throws a UsageError for a bad step.
EditOptions editOptions(const EditCommandLine& line);
int runEditCommand(const EditCommandLine& line);
// Throws a UsageError for an unknown key name, a ToolError when the editor
// cannot be opened or a step fails.
int runEdit(const EditOptions& options);

}  // namespace vsthost::tool
