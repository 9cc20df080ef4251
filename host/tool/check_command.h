// check MODULE: the checks a CLAP validator runs, one line each ("ok" or
// "FAILED", the check's name and what was seen), for any CLAP module.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vsthost::tool {

struct CheckOptions {
    std::string modulePath;
};

void defineCheckCommand(CLI::App& command, CheckOptions& options);
int runCheck(const CheckOptions& options);

}  // namespace vsthost::tool
