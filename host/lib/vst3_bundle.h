// Where a VST 3 plug-in's binary lies: in a bundle folder
// (Name.vst3/Contents/<architecture>/Name.so, or Name.vst3 for Windows), or
// the file itself (the old single-file form on Windows). The binary is
// checked before it is loaded, so that a missing one, one that is no
// regular file or one built for another architecture is refused with its
// reason rather than the loader's. Plain functions: any thread.
#pragma once

#include <string>

namespace vsthost {

// The folder inside Contents that holds this build's binaries ("x86_64-linux", "x86-win", ...).
const char* vst3ArchitectureFolder();

// The binary of the plug-in the argument names; empty with error set when
// there is none this build can load.
std::string findVst3Binary(const std::string& argument, std::string& error);

}  // namespace vsthost
