/*
 * Builds the texts for the status line and the window title from one StatusSnapshot, and keeps the
 * falling level of a meter. Both texts share the helpers for rate, connection and xruns, so their
 * wording agrees. LevelBallistics stands apart: its only state is the level last shown.
 */
#include "standalone/status_line.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kFloorDecibels = -90.0;  // below this a level reads "-inf"

std::string level(float peak)
{
    // Written as a negation so that NaN also reads "-inf"; log10 then gets positive values only.
    if (!(peak > 0.0f)) return "-inf";
    const double decibels = 20.0 * std::log10(double(peak));
    if (decibels < kFloorDecibels) return "-inf";
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", decibels);
    return text;
}

std::string rateAndFrames(const StatusSnapshot& status)
{
    return std::to_string(status.rate) + " Hz, " + std::to_string(status.frames) + " frames";
}

const char* connection(const StatusSnapshot& status) { return status.connected ? "connected" : "not connected"; }

std::string xruns(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " xrun" : " xruns"); }

}  // namespace

std::string statusLineText(const StatusSnapshot& status)
{
    char load[16];
    std::snprintf(load, sizeof load, "%.0f", std::isfinite(status.dspLoad) ? double(status.dspLoad) : 0.0);
    return rateAndFrames(status) + "  |  " + connection(status) + "  |  in " + level(status.inputPeak) + " dB  out " +
           level(status.outputPeak) + " dB  |  " + xruns(status.xruns) + ", DSP " + load + " %";
}

std::string windowTitle(const StatusSnapshot& status)
{
    return "Vexmora (" + rateAndFrames(status) + ", " + connection(status) +
           (status.xruns > 0 ? ", " + xruns(status.xruns) : std::string()) + ")";
}

float LevelBallistics::follow(float peak, double seconds)
{
    const float fallen = shown * float(std::pow(10.0, -kFallPerSecond * seconds / 20.0));
    // Dropping NaN and infinity keeps them out of shown, where they would persist. From 1.0, 0.05
    // seconds of silence gives about 0.89.
    shown = std::isfinite(peak) && peak > fallen ? peak : fallen;
    return shown;
}
