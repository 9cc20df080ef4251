// Runs the vexmora-host tool as a user would, through the shell, with its
// output and errors caught in files of a scratch folder.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"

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

inline std::string readText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// environment: shell assignments put before the command, e.g. "DISPLAY= ".
inline ToolRun runTool(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                       const std::string& environment = "")
{
    std::string command = environment + shellQuoted(HOST_TOOL);
    for (const std::string& argument : arguments) command.append(" ").append(shellQuoted(argument));
    command += " >" + shellQuoted(folder.file("stdout.txt")) + " 2>" + shellQuoted(folder.file("stderr.txt"));
    const int status = std::system(command.c_str());
    ToolRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = readText(folder.file("stdout.txt"));
    result.errors = readText(folder.file("stderr.txt"));
    return result;
}
