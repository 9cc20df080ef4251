/*
 * Moves the effect's state and the port connections between the running program and two files, and
 * remembers what was last written. load records whether the state file may be replaced, and save
 * obeys that later. differsFromSaved compares against a snapshot that save and markSaved take but
 * load does not, so markSaved has to follow a load for the comparison to mean anything.
 */
#include "standalone/program_files.h"

#include <algorithm>
#include <cstdio>

#include "standalone/jack_session.h"
#include "standalone/standalone_effect.h"
#include "standalone/state_file.h"

// Built from the member, not the parameter, which has been moved from by then; this relies on
// state being declared first.
ProgramFiles::ProgramFiles(std::string statePath)
    : state(std::move(statePath)), connectionsFile(state.empty() ? std::string() : connectionsPathFor(state))
{
}

ProgramFiles ProgramFiles::at(const std::string& statePath) { return ProgramFiles(statePath); }
ProgramFiles ProgramFiles::forClient(const std::string& clientName) { return ProgramFiles(defaultStatePath(clientName)); }
ProgramFiles ProgramFiles::inSession(const std::string& sessionFolder)
{
    return ProgramFiles(sessionFolder + "/standalone.state");
}

std::vector<PortConnection> ProgramFiles::load(StandaloneEffect& effect)
{
    if (state.empty()) return {};
    const StateLoad loaded = loadState(state);
    mayReplace = loaded.mayReplace;
    if (!loaded.message.empty()) std::fprintf(stderr, "%s\n", loaded.message.c_str());
    if (loaded.state) {
        // The program is set after the bank, so that the saved choice has the last word.
        effect.loadBankImage(loaded.state->bank);
        effect.setProgram(loaded.state->program);
    }
    const std::vector<std::string> ownPorts(std::begin(JackSession::kPortNames), std::end(JackSession::kPortNames));
    return loadConnections(connectionsFile, ownPorts);
}

bool ProgramFiles::save(StandaloneEffect& effect, const std::vector<PortConnection>& connections, std::string& error)
{
    if (state.empty()) {
        error = "no home folder is known, so the state is not saved (give --state FILE)";
        return false;
    }
    if (!mayReplace) {
        error = "the state is not saved, so that " + state + " stays as it is";
        return false;
    }
    // The span is valid only until the next bankImage call. One copy serves both the file and the
    // snapshot, so a change made during the writing still counts as unsaved.
    const std::span<const std::uint8_t> bank = effect.bankImage();
    const std::vector<std::uint8_t> image(bank.begin(), bank.end());
    const std::int32_t program = effect.program();
    std::string why;
    if (!saveState(state, image, program, why)) {
        error = "the state is not saved: " + why;
        return false;
    }
    // On failure here the new state file is already in place, but the snapshot stays old, so
    // differsFromSaved goes on comparing with the last complete save.
    if (!saveConnections(connectionsFile, connections, why)) {
        error = "the connections are not saved: " + why;
        return false;
    }
    savedBank = image;
    savedProgram = program;
    savedConnections = connections;
    return true;
}

bool ProgramFiles::keep(StandaloneEffect& effect, const std::vector<PortConnection>& connections)
{
    std::string error;
    if (save(effect, connections, error)) return true;
    std::fprintf(stderr, "Vexmora: %s.\n", error.c_str());
    return false;
}

void ProgramFiles::markSaved(StandaloneEffect& effect, const std::vector<PortConnection>& connections)
{
    const std::span<const std::uint8_t> bank = effect.bankImage();
    savedBank.assign(bank.begin(), bank.end());
    savedProgram = effect.program();
    savedConnections = connections;
}

bool ProgramFiles::differsFromSaved(StandaloneEffect& effect, const std::vector<PortConnection>& connections)
{
    if (effect.program() != savedProgram || connections != savedConnections) return true;
    // The bank is fetched last, as the costlier check. Comparing both ranges by their ends makes a
    // different length, such as a still empty snapshot, count as a difference.
    const std::span<const std::uint8_t> bank = effect.bankImage();
    return !std::equal(bank.begin(), bank.end(), savedBank.begin(), savedBank.end());
}
