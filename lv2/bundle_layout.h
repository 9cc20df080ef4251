// What the LV2 bundle's metadata, its DSP binary and its UI binary must agree
// on: the URIs, the file names and the port layout. Constants only, read from
// any thread.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace lv2bundle {

// Never change these: hosts keep them in their sessions.
inline constexpr char kPluginUri[] = "urn:orbanel:vexmora";
inline constexpr char kUiUri[] = "urn:orbanel:vexmora#ui";
// A preset's URI is the plug-in URI, "#preset" and the program's number from
// 001: program index 0 is preset001.
inline constexpr char kPresetUriPrefix[] = "urn:orbanel:vexmora#preset";
inline std::string presetUri(int program)
{
    char number[16];
    std::snprintf(number, sizeof number, "%03d", program + 1);
    std::string uri = kPresetUriPrefix;
    uri += number;
    return uri;
}

// The state: the bank chunk's exact bytes (an atom:Chunk, learned
// controllers included) and the current program (an atom:Int).
inline constexpr char kStateBankKey[] = "urn:orbanel:vexmora#bank";
inline constexpr char kStateProgramKey[] = "urn:orbanel:vexmora#program";

inline constexpr char kBundleName[] = "Vexmora.lv2";
// The DSP binary carries the module's name: the effect looks for its bank
// file beside its own binary under the binary's name, so Vexmora.bnk in the
// bundle is the bank, as beside the VST 2 module.
inline constexpr char kDspBinary[] = "Vexmora.so";
inline constexpr char kUiBinary[] = "Vexmora_ui.so";

// The control ports come first, so that a control port's index is the VST 2
// parameter index it stands for.
inline constexpr std::uint32_t kControlPortCount = 12;
inline constexpr std::uint32_t kAudioInLeft = 12;
inline constexpr std::uint32_t kAudioInRight = 13;
inline constexpr std::uint32_t kAudioOutLeft = 14;
inline constexpr std::uint32_t kAudioOutRight = 15;
inline constexpr std::uint32_t kEventsIn = 16;   // MIDI and the UI's messages
inline constexpr std::uint32_t kNotifyOut = 17;  // news for the UI, state changes for the host
inline constexpr std::uint32_t kPortCount = 18;

// Symbols are what hosts and presets address ports by: they stay as they
// are when a parameter's shown name changes.
inline constexpr const char* kControlSymbols[kControlPortCount] = {
    "tuning", "rate", "random", "mix", "timbre", "stereo", "delay", "feedback", "volume", "dry", "fix", "gating",
};
// The two switches, Fix and Gating; every other control is continuous.
inline constexpr std::uint32_t kFixPort = 10;
inline constexpr std::uint32_t kGatingPort = 11;
inline constexpr bool isToggledControl(std::uint32_t port) { return port == kFixPort || port == kGatingPort; }

}  // namespace lv2bundle
