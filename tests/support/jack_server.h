// A private JACK server for one test, on the dummy back-end, so that tests
// never meet a user's server or each other's: started under a name of its
// own, waited for until it accepts clients, and stopped by its process id.
// Tests that run JACK clients (the standalone program, a plug-in host) point
// them at it through JACK_DEFAULT_SERVER, which start() sets for this process
// and every process it starts afterwards. libjack reaches one server per
// process: a test process keeps clients open on one such server at a time.
#pragma once

#include <string>

#include <sys/types.h>

class PrivateJackServer {
public:
    struct Settings {
        unsigned rate = 48000;
        unsigned frames = 256;
        // Real-time scheduling for the server and its clients' process
        // threads, where the system grants it (root, or the audio group):
        // then only a late client makes an xrun, not a busy machine.
        bool realtime = false;
    };

    PrivateJackServer() = default;
    ~PrivateJackServer();  // stops the server and removes its log
    PrivateJackServer(const PrivateJackServer&) = delete;
    PrivateJackServer& operator=(const PrivateJackServer&) = delete;

    // `jackd --no-realtime -n NAME -d dummy -r RATE -p FRAMES` (without
    // --no-realtime when settings ask for real time), its output in
    // logPath(); false with the reason in error() when it does not accept
    // clients within ten seconds.
    bool start(Settings settings);
    bool start() { return start(Settings{}); }
    // SIGTERM to the server's process id, then waits for it to end.
    void stop();

    bool running() const { return server > 0; }
    pid_t pid() const { return server; }
    const std::string& name() const { return serverName; }
    const std::string& error() const { return failure; }
    // The server's output so far (xruns are reported there).
    std::string log() const;
    const std::string& logPath() const { return logFile; }

private:
    pid_t server = -1;
    std::string serverName;
    std::string logFile;
    std::string failure;
};
