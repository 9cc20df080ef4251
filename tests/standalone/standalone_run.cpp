/*
 * Runs the vexmora program as a child process beside a JACK client of the test's own, the
 * observer. start() sends the child's output to two files in the run's folder, waitUntilRunning()
 * polls the first for the line that says it runs, and terminate() or waitForExit() gives the exit
 * code. One object can start the program repeatedly, and the state file stays in the folder
 * between starts. Port queries go through the observer, so they find nothing without a server.
 */
#include "tests/standalone/standalone_run.h"

#include <csignal>
#include <thread>

StandaloneRun::StandaloneRun(bool withServer, PrivateJackServer::Settings settings) : withServer(withServer)
{
    if (!withServer || !server.start(settings)) return;
    jack_status_t status {};
    observer = jack_client_open("vexmora-observer", JackNoStartServer, &status);
    if (observer) jack_activate(observer);
}

StandaloneRun::~StandaloneRun()
{
    child.reset();
    // A client whose server has gone would wait for it in vain.
    if (observer && server.running()) jack_client_close(observer);
}

void StandaloneRun::start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment)
{
    std::vector<std::string> words{VEXMORA_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // Keeping the default place counts as a state already given, so no --state is added for it
    // either.
    bool stateGiven = defaultPlace;
    for (const std::string& word : arguments) stateGiven = stateGiven || word == "--state";
    if (!stateGiven) words.insert(words.end(), {"--state", statePath()});
    std::vector<std::string> settings{"XDG_CONFIG_HOME=" + configFolder(), "VEXMORA_NO_DIALOGS=1"};
    settings.insert(settings.end(), environment.begin(), environment.end());
    // The last run's lines must not pass for this one's.
    child.reset();
    std::filesystem::remove(folder.file("stdout.txt"));
    std::filesystem::remove(folder.file("stderr.txt"));
    child = std::make_unique<ChildProcess>(words, folder.file("stdout.txt"), folder.file("stderr.txt"), settings);
}

bool StandaloneRun::waitUntilRunning()
{
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        // The output is read before the exit is checked, so a program that ran and ended at once
        // still counts. The 10 ms wait below is also the pause between two looks.
        if (output().find("running as JACK client") != std::string::npos) return true;
        if (child->wait(std::chrono::milliseconds(10))) return false;
    }
    return false;
}

std::optional<int> StandaloneRun::terminate()
{
    child->signal(SIGTERM);
    return waitForExit();
}

std::optional<int> StandaloneRun::waitForExit(std::chrono::milliseconds timeout) { return child->wait(timeout); }

std::vector<std::string> StandaloneRun::connectionsOf(const std::string& name) const
{
    std::vector<std::string> names;
    jack_port_t* found = port(name);
    if (!found) return names;
    // JACK returns null for a port without connections, otherwise a null-terminated array that the
    // caller must free with jack_free.
    const char** connections = jack_port_get_all_connections(observer, found);
    if (!connections) return names;
    for (const char** each = connections; *each; ++each) names.emplace_back(*each);
    jack_free(connections);
    return names;
}

jack_port_t* StandaloneRun::port(const std::string& name) const
{
    return observer ? jack_port_by_name(observer, name.c_str()) : nullptr;
}

std::string StandaloneRun::observerMidiPort()
{
    // A second call finds the port and registers nothing.
    if (!port("vexmora-observer:midi_out"))
        jack_port_register(observer, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    return "vexmora-observer:midi_out";
}
