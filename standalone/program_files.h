// Where one instance of the program keeps its state and its connections, and
// what it last saved there: the state file (state_file.h) and the
// connections beside it (connection_file.h). Outside a session the files
// are per JACK client name (or --state FILE); in a session they are in the
// folder the session manager named.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "standalone/connection_file.h"

class StandaloneEffect;

class ProgramFiles {
public:
    static ProgramFiles at(const std::string& statePath);
    static ProgramFiles forClient(const std::string& clientName);
    static ProgramFiles inSession(const std::string& sessionFolder);

    const std::string& statePath() const { return state; }

    // Loads the state into the effect, saying on standard error what was
    // wrong; the connections kept with it.
    std::vector<PortConnection> load(StandaloneEffect& effect);
    // Saves both files, unless no place is known or a state file we could
    // not read is in the way; false with the reason in error.
    bool save(StandaloneEffect& effect, const std::vector<PortConnection>& connections, std::string& error);
    // The same, the reason on standard error.
    bool keep(StandaloneEffect& effect, const std::vector<PortConnection>& connections);

    // What the files hold now, as far as the state and connections go.
    void markSaved(StandaloneEffect& effect, const std::vector<PortConnection>& connections);
    bool differsFromSaved(StandaloneEffect& effect, const std::vector<PortConnection>& connections);

private:
    explicit ProgramFiles(std::string statePath);

    std::string state;
    std::string connectionsFile;
    bool mayReplace = true;
    std::vector<std::uint8_t> savedBank;
    std::int32_t savedProgram = -1;
    std::vector<PortConnection> savedConnections;
};
