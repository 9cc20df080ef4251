// The program's command line.
#pragma once

#include <optional>
#include <string>

#include "standalone/jack_session.h"

struct Options {
    ConnectionRequests connections;
    bool noGui = false;
    std::string statePath;  // empty: the default place
    std::string program;    // empty: the saved one
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoServer = 3;

// The options, or the exit code when the line asked for help or the version
// (0, after printing them) or was wrong (2, after saying why).
struct ParsedOptions {
    std::optional<Options> options;
    int exitCode = kExitOk;
};
ParsedOptions parseOptions(int argc, char** argv);

class StandaloneEffect;
// --program N|NAME: an index from 0, or a program's name (trailing blanks and
// case do not matter); -1 when nothing matches.
int findProgram(StandaloneEffect& effect, const std::string& text);
