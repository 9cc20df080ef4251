// What the window's status line and title say about the program's place in
// JACK: the server's rate and block size, whether any of our ports is
// connected, the input and output levels, the server's xruns and its DSP
// load. The texts are plain ASCII, as the toolkit's font and every window
// manager show them alike.
//
// Threads: main thread only.
#pragma once

#include <cstdint>
#include <string>

struct StatusSnapshot {
    unsigned rate = 0;        // Hz
    unsigned frames = 0;      // a cycle's frames
    bool connected = false;   // any of our ports
    float inputPeak = 0.0f;   // the loudest sample since the last snapshot, of either channel
    float outputPeak = 0.0f;
    std::uint64_t xruns = 0;  // since the program started
    float dspLoad = 0.0f;     // percent, as the server measures it
};

// "48000 Hz, 256 frames  |  connected  |  in -12.0 dB  out -6.1 dB  |  0 xruns, DSP 3 %"
std::string statusLineText(const StatusSnapshot& status);
// "Vexmora (48000 Hz, 256 frames, not connected)", with ", 3 xruns" once there were any.
std::string windowTitle(const StatusSnapshot& status);

// The level as a meter shows it: a new peak at once, then a fall of 20 dB a
// second, so that a short peak stays readable at the editor's rate.
class LevelBallistics {
public:
    static constexpr double kFallPerSecond = 20.0;  // dB
    // The level to show after seconds, given the peak since the last call.
    float follow(float peak, double seconds);

private:
    float shown = 0.0f;
};
