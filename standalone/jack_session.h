// The program's JACK client "Vexmora": two audio inputs, two audio outputs
// and one MIDI input, the effect run in its process callback, the server's
// rate and block size followed, and connections made as the command line asks.
//
// Threads: open, activate, connect, the connections and status, deactivate
// and the destructor on the main thread. JACK calls the process callback on
// its process thread and the rate, block-size and shutdown callbacks on its
// own threads while no cycle runs; the shutdown callback only wakes the main
// loop, and the xrun and connection callbacks only count and mark, in
// relaxed stores.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <jack/jack.h>

#include "standalone/audio_cycle.h"
#include "standalone/connection_file.h"
#include "standalone/state_file.h"
#include "standalone/status_line.h"
#include "standalone/wake_pipe.h"

// The connections the command line asks for.
struct ConnectionRequests {
    bool physical = false;             // --connect: the first capture and playback ports
    std::vector<std::string> inputs;   // ports feeding our inputs, left then right
    std::vector<std::string> outputs;  // ports our outputs feed, left then right
    std::vector<std::string> midi;     // ports feeding our MIDI input
};

class JackSession {
public:
    static constexpr const char* kClientName = kDefaultClientName;
    static constexpr const char* kPortNames[] = {"in_left", "in_right", "out_left", "out_right", "midi_in"};

    // Opens the client under name (the server may give another) without
    // ever starting a server; null with the reason in error when that fails
    // (noServerMessage when no server answered).
    static std::unique_ptr<JackSession> open(StandaloneEffect& effect, const WakePipe& wake, std::string& error,
                                             const std::string& name = kClientName);
    ~JackSession();
    JackSession(const JackSession&) = delete;
    JackSession& operator=(const JackSession&) = delete;

    // Registers the ports, tells the effect the server's rate and block size
    // and sets the callbacks; false with the reason in error.
    bool prepare(std::string& error);

    bool activate(std::string& error);
    // Makes the connections; each one that fails is a line in the answer.
    std::vector<std::string> connect(const ConnectionRequests& requests);
    // Makes the kept connections whose other port is there now; each one
    // that fails although both ports are there is a line in the answer.
    std::vector<std::string> remake(const std::vector<PortConnection>& connections);
    // Our ports' connections, asked of the server for a second after each
    // change it tells of; after a shutdown, the last ones seen.
    const std::vector<PortConnection>& connections();
    // What the status line shows; the levels are the peaks since the last call.
    StatusSnapshot status();
    // The engine runs from here on (see AudioCycle::requestStart).
    void startEngine() { cycle.requestStart(); }
    // Stops the callbacks; the server keeps the client until the destructor.
    void deactivate();

    // The name the server gave us ("Vexmora", or another when that one is taken).
    std::string clientName() const;
    unsigned sampleRate() const;
    unsigned bufferSize() const;
    // After the server went away: what it said (copied by the shutdown callback).
    std::string shutdownReason() const { return reason; }
    // Called after a shutdown: the server is gone, and closing would wait on it.
    void abandon() { client = nullptr; }

    // The process callback and the client it is set on, for the real-time
    // test that runs the callback under its probe.
    static int onProcess(jack_nframes_t frames, void* self);
    jack_client_t* handle() const { return client; }

private:
    JackSession(jack_client_t* client, StandaloneEffect& effect, const WakePipe& wake);
    static int onSampleRate(jack_nframes_t rate, void* self);
    static int onBufferSize(jack_nframes_t frames, void* self);
    static void onShutdown(jack_status_t code, const char* reason, void* self);
    static int onXrun(void* self);
    static void onConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self);
    template <class Apply>
    void follow(jack_nframes_t value, jack_nframes_t& current, Apply apply);
    bool connectPorts(const std::string& from, const std::string& to, std::vector<std::string>& failures);
    void connectPhysical(std::vector<std::string>& failures);

    jack_client_t* client;
    StandaloneEffect& effect;
    const WakePipe& wake;
    AudioCycle cycle;
    jack_port_t* ports[5] = {};  // in the order of kPortNames
    bool active = false;
    jack_nframes_t currentRate = 0;
    jack_nframes_t currentFrames = 0;
    char reason[256] = {};
    std::atomic<std::uint64_t> xruns{0};
    std::atomic<bool> connectionsChanged{true};
    static constexpr std::chrono::seconds kSettleTime{1};
    std::chrono::steady_clock::time_point lastChange;  // main thread: when a change was last told
    std::vector<PortConnection> seen;
};
