// File names on the command line. The Windows build also runs under Wine,
// where a user hands it Linux paths ("/home/me/plugins/Vexmora.dll") as
// readily as Windows ones: a path that starts with one slash is then the
// Linux file's, through the drive Wine maps it on. On Windows itself such a
// path stays as it is, and on Linux every path does.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace vsthost::tool {

// The path as this build's file functions take it.
std::string fileArgument(const std::string& path);

// The same as a CLI11 transform, for the file options and arguments.
inline std::string toFileArgument(std::string path) { return fileArgument(path); }

}  // namespace vsthost::tool
