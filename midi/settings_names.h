// The names under which the per-user settings store keeps the effect's
// values: one key per product, value names made from parameter names.
#pragma once

#include <cstdint>

#include "programs/bank_image.h"

inline constexpr char kSettingsKeyPrefix[] = "Software\\Orbanel\\";

// A value name, bounded: the longest prefix and a whole name field fit.
struct SettingsValueName {
    char text[16 + kNameTextSize];
};

// "MidiCC-" and the parameter's name: its learned controller.
SettingsValueName midiCcValueName(const ParameterRecord& record);

// The parameter's name alone: its saved default value.
SettingsValueName defaultValueName(const ParameterRecord& record);

// A default value is kept as trunc(value × 10000), a signed 32-bit number;
// values that do not fit are saturated, NaN is kept as 0.
std::uint32_t defaultValueNumber(float value);

// The value a kept number stands for (the number as stored, less the one).
float defaultValueFrom(std::uint32_t number);
