// The program's JACK connections as it keeps them beside its state, so that
// a restart (or a session reopened) makes them again: a text file, one
// connection a line, our port's short name, a tab, then the other port's
// full name ("in_left<TAB>system:capture_1").
//
// Threads: main thread only.
#pragma once

#include <string>
#include <vector>

struct PortConnection {
    std::string own;    // "in_left", "out_right", "midi_in" ...
    std::string other;  // "system:capture_1"
    bool operator==(const PortConnection&) const = default;
};

// STATE.connections for the state file STATE (its ".state" left off).
std::string connectionsPathFor(const std::string& statePath);

// The connections of the file; none when it is missing or unreadable. Lines
// that are not a connection of one of ownPorts are passed over.
std::vector<PortConnection> loadConnections(const std::string& path, const std::vector<std::string>& ownPorts);

// Replaces the file atomically; false with the reason in error.
bool saveConnections(const std::string& path, const std::vector<PortConnection>& connections, std::string& error);
