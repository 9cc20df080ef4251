// Our own JACK test client: a player that plays a known stereo input and MIDI
// messages at chosen frames into a program's ports, and a recorder that
// records what the program puts out, in freewheel mode once the program
// runs, so that the server runs every cycle to its end, as fast as it can,
// and drops nothing.
//
// The program under test stays silent until its engine runs (its outputs
// hold exact zeros before). The recorder takes the first cycle that sounds
// as the engine's first block, which heard the player's silence; the player
// starts the script in the cycle after it. So the recording is the program's
// answer to `preroll()` frames of silence followed by the script, from its
// fresh start, whatever the moment the program started at.
//
// Threads: the constructor, the port names, finish and the results on the
// test's thread; the two process callbacks on JACK's process thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <jack/jack.h>

struct ScriptedMessage {
    std::int64_t frame = 0;  // from the script's first frame
    std::vector<std::uint8_t> bytes;
};

class JackTestClient {
public:
    // Opens "vexmora-player" and "vexmora-recorder" on the server named in
    // JACK_DEFAULT_SERVER; ok() says whether that worked.
    JackTestClient(std::vector<float> left, std::vector<float> right, std::vector<ScriptedMessage> messages);
    ~JackTestClient();
    JackTestClient(const JackTestClient&) = delete;
    JackTestClient& operator=(const JackTestClient&) = delete;

    bool ok() const { return recorder != nullptr; }
    // Full port names: the player's out_left, out_right and midi_out; the
    // recorder's in_left and in_right.
    std::string playerAudio(int channel) const;
    std::string playerMidi() const;
    std::string recorderAudio(int channel) const;

    // Makes the server run its cycles back to back. Only once the program
    // under test is active: the server takes a new client in at the end of a
    // cycle, and while freewheeling it may wait for that in vain.
    bool startFreewheeling();
    // Waits until the whole script has been played and its answer recorded;
    // false when that did not happen in time. Freewheeling stops either way.
    bool finish(std::chrono::milliseconds timeout);
    // The recording, from the first cycle that sounded: preroll() frames of
    // the answer to silence, then the answer to the script.
    const std::vector<float>& recorded(int channel) const { return recording[channel]; }
    std::int64_t preroll() const { return prerollFrames; }
    // Frames recorded so far; any thread, while the recording goes on.
    std::int64_t recordedFrames() const { return framesRecorded.load(std::memory_order_relaxed); }
    // Waits until that many are; false when ten seconds were not enough.
    bool waitForFrames(std::int64_t frames) const;

private:
    static int playCycle(jack_nframes_t frames, void* self);
    static int recordCycle(jack_nframes_t frames, void* self);

    std::vector<float> script[2];
    std::vector<ScriptedMessage> messages;
    jack_client_t* player = nullptr;
    jack_client_t* recorder = nullptr;
    jack_port_t* playerPorts[3] = {};
    jack_port_t* recorderPorts[2] = {};

    // Set by the recorder in the first cycle that sounds; read by the player.
    std::atomic<bool> sounding{false};
    std::atomic<bool> done{false};
    std::atomic<std::int64_t> framesRecorded{0};
    // Player's thread only.
    bool playing = false;
    std::int64_t position = 0;
    std::size_t nextMessage = 0;
    // Recorder's thread only until done; reserved in advance, so that no
    // cycle allocates.
    std::vector<float> recording[2];
    std::int64_t prerollFrames = 0;
    std::int64_t wanted = 0;
};
