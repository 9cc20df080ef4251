// What the program keeps between runs: the effect's state record (its bank
// image with the learned controllers, and the current program), in one small
// file replaced atomically, so a crash leaves the old or the new one.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "edge/program_state.h"

inline constexpr const char* kDefaultClientName = "Vexmora";

// $XDG_CONFIG_HOME/Orbanel/Vexmora/standalone.state, or under ~/.config when
// that is not set, for the JACK client "Vexmora"; another client name (a
// second instance's "Vexmora-01") gets standalone-NAME.state beside it, so
// that each instance keeps its own. Empty when no absolute folder is known.
std::string defaultStatePath(const std::string& clientName);

struct StateLoad {
    std::optional<ProgramState> state;  // nothing: start from the factory bank
    std::string message;                // for the user, when something was wrong
    bool mayReplace = true;             // false: a file is there that we could not read or move
};
// A missing file is a first run. A damaged one is renamed to PATH.damaged,
// or PATH.damaged-2, -3 ... when older ones are there (none is replaced), so
// that the next save loses nothing of it. One that cannot be read (no
// permission, not a regular file, a read error) is reported and left alone,
// and is then not replaced at the end either.
StateLoad loadState(const std::string& path);

// Creates the folder when needed; false with the reason in error.
bool saveState(const std::string& path, std::span<const std::uint8_t> bank, std::int32_t program, std::string& error);
