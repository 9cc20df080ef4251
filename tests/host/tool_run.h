// Runs the vexmora-host tool (or any command) as a user would, through the
// shell, with its output and errors caught in files of a temporary folder.
#pragma once

#include <sys/wait.h>

#include <cstdio>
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

// Where a run's standard output goes.
enum class Output { caught, closed };

// A whole command line, the program first. environment: shell words put
// before the command, e.g. "DISPLAY= " or "timeout 60 ".
inline ToolRun runCommandLine(const TempFolder& folder, const std::vector<std::string>& words,
                              const std::string& environment = "", Output output = Output::caught)
{
    std::string command = environment;
    for (const std::string& word : words) command.append(command.empty() ? "" : " ").append(shellQuoted(word));
    command += output == Output::closed ? " >&-" : " >" + shellQuoted(folder.file("stdout.txt"));
    command += " 2>" + shellQuoted(folder.file("stderr.txt"));
    std::remove(folder.file("stdout.txt").c_str());  // a closed output leaves none
    const int status = std::system(command.c_str());
    ToolRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = fileText(folder.file("stdout.txt"));
    result.errors = fileText(folder.file("stderr.txt"));
    return result;
}

inline ToolRun runTool(const TempFolder& folder, std::vector<std::string> arguments,
                       const std::string& environment = "", Output output = Output::caught)
{
    arguments.insert(arguments.begin(), HOST_TOOL);
    return runCommandLine(folder, arguments, environment, output);
}

// The value of the first "key: value" line of a command's output; empty if absent.
inline std::string outputValue(const std::string& output, const std::string& key)
{
    const std::string text = "\n" + output;
    const std::size_t at = text.find("\n" + key + ": ");
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size() + 3;
    return text.substr(start, text.find('\n', start) - start);
}
