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

// $XDG_CONFIG_HOME/Orbanel/Vexmora/standalone.state, or under ~/.config when
// that is not set; empty when no absolute folder is known.
std::string defaultStatePath();

struct StateLoad {
    std::optional<ProgramState> state;  // nothing: start from the factory bank
    std::string message;                // for the user, when something was wrong
    bool mayReplace = true;             // false: a file is there that we could not read or move
};
// A missing file is a first run. A damaged one is renamed to PATH.damaged
// (replacing an older one), so that the next save loses nothing of it.
StateLoad loadState(const std::string& path);

// Creates the folder when needed; false with the reason in error.
bool saveState(const std::string& path, std::span<const std::uint8_t> bank, std::int32_t program, std::string& error);
