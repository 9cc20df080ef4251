// Runs the vexmora-host tool (or any command) as a user would, through the
// shell, with its output and errors caught in files of a temporary folder.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

struct ToolRun {
    int exitCode = -1;
    std::string output;
    std::string errors;
};

inline std::string shellQuoted(const std::string& word)
{
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A whole command line, the program first. environment: shell assignments
// put before the command, e.g. "DISPLAY= ".
inline ToolRun runCommandLine(const TempFolder& folder, const std::vector<std::string>& words,
                              const std::string& environment = "")
{
    std::string command = environment;
    for (const std::string& word : words) command.append(command.empty() ? "" : " ").append(shellQuoted(word));
    command += " >" + shellQuoted(folder.file("stdout.txt")) + " 2>" + shellQuoted(folder.file("stderr.txt"));
    const int status = std::system(command.c_str());
    ToolRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = fileText(folder.file("stdout.txt"));
    result.errors = fileText(folder.file("stderr.txt"));
    return result;
}

inline ToolRun runTool(const TempFolder& folder, std::vector<std::string> arguments,
                       const std::string& environment = "")
{
    arguments.insert(arguments.begin(), HOST_TOOL);
    return runCommandLine(folder, arguments, environment);
}
