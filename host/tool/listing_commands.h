// programs MODULE and params MODULE: the module's programs and parameters,
// one a line, for choosing them by index or name.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vsthost::tool {

struct ListingOptions {
    std::string modulePath;
};

void defineListingCommand(CLI::App& command, ListingOptions& options);
int runPrograms(const ListingOptions& options);
int runParams(const ListingOptions& options);

}  // namespace vsthost::tool
