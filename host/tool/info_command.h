// info MODULE: every fact a host learns of the module, one "key: value" a line.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vsthost::tool {

struct InfoOptions {
    std::string modulePath;
};

void defineInfoCommand(CLI::App& command, InfoOptions& options);
int runInfo(const InfoOptions& options);

}  // namespace vsthost::tool
