// The vexmora program as the tests run it: a private server, a state folder
// of its own, the program started as a child and a JACK client of the test's
// own that looks at the ports and connections the program made.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <jack/jack.h>

#include "tests/support/child_process.h"
#include "tests/support/jack_server.h"
#include "tests/support/temp_folder.h"

class StandaloneRun {
public:
    static constexpr auto kPatience = std::chrono::seconds(10);

    // Starts a private server unless told not to; ok() says whether it runs.
    explicit StandaloneRun(bool withServer = true, PrivateJackServer::Settings settings = {});
    ~StandaloneRun();
    bool ok() const { return !withServer || (server.running() && observer); }

    // The program with these arguments (--state is added unless given or
    // the default place was asked for), its configuration folder in this
    // run's folder.
    void start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {});
    // Waits until the program says it runs; false when it ended or hung.
    bool waitUntilRunning();
    // From now on the program keeps its state where it does by default, in
    // the configuration folder.
    void keepStateInDefaultPlace() { defaultPlace = true; }
    // SIGTERM, then the exit code (nothing when it did not end in time).
    std::optional<int> terminate();
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = kPatience);

    std::string output() const { return fileText(folder.file("stdout.txt")); }
    std::string errors() const { return fileText(folder.file("stderr.txt")); }
    std::string statePath() const { return folder.file("standalone.state"); }
    std::string configFolder() const { return folder.file("config"); }
    const TempFolder& files() const { return folder; }
    PrivateJackServer& jackServer() { return server; }
    const ChildProcess* program() const { return child.get(); }

    // What the observer client sees.
    std::vector<std::string> connectionsOf(const std::string& port) const;
    jack_port_t* port(const std::string& name) const;
    // A MIDI output port of the observer's own, to connect the program to.
    std::string observerMidiPort();
    // Connects two ports, as a patchbay would.
    bool connect(const std::string& from, const std::string& to)
    {
        return jack_connect(observer, from.c_str(), to.c_str()) == 0;
    }
    // Asks the server for another block size, as a user's control program would.
    bool setBufferSize(unsigned frames) { return jack_set_buffer_size(observer, frames) == 0; }

private:
    TempFolder folder;
    bool withServer;
    bool defaultPlace = false;
    PrivateJackServer server;
    jack_client_t* observer = nullptr;
    std::unique_ptr<ChildProcess> child;
};
