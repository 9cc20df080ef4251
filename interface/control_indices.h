// The effect's index space, shared by the core, the editor and every format
// edge: parameters 0-11, then the editor's own controls and commands, which
// travel the same road as the parameters but are not stored as parameters.
#pragma once

#include <cstdint>

inline constexpr int kNumParameters = 12;
inline constexpr int kNumPrograms = 128;

enum ParameterIndex : std::int32_t {
    kTuning = 0,
    kRate,
    kRandom,
    kMix,
    kTimbre,
    kStereo,
    kDelay,
    kFeedback,
    kVolume,
    kDry,
    kFix,
    kGating,
};

enum ControlIndex : std::int32_t {
    kAutoGlideIndex = 13,
    kAboutIndex = 14,
    kCommandIndex = 15,
    kPresetsIndex = 16,
    kLearnIndex = 23,
    kVolumeMenuIndex = 25,
};

constexpr bool isParameterIndex(int index) { return index >= 0 && index < kNumParameters; }
constexpr bool isProgramIndex(int index) { return index >= 0 && index < kNumPrograms; }

inline constexpr char kEffectName[] = "Vexmora";
inline constexpr char kVendorName[] = "Orbanel";
// The VST 2 module's unique id, "3938" read big-endian: the VST 3 class id
// is made from it, and the bank containers of VST 2 hosts carry it.
inline constexpr std::int32_t kVst2UniqueId = 0x33393338;
