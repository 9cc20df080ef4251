// The two ways a command fails once its command line has been read: a value
// the module cannot take (usage, exit 2, like a bad command line) and a
// failure at run time (exit 1).
#pragma once

#include <stdexcept>

namespace vsthost::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ToolError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace vsthost::tool
