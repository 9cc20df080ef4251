/*
 * Builds value names and key paths for the settings store, turns parameter defaults into whole
 * numbers and back, and passes reads and writes to the system services. A default goes out through
 * defaultValueNumber and then writeSettingsValue, which adds one. readSettingsValue returns the
 * number with that one still in it, so a caller tests for 0 and subtracts one before
 * defaultValueFrom.
 */
#include "midi/settings_store.h"

#include <cstdio>
#include <limits>
#include <string>

#include "platform/system/system_services.h"

namespace {

std::string keyPath(const char* subKey) { return std::string(kSettingsKeyPrefix) + subKey; }

SettingsValueName prefixedName(const char* prefix, const ParameterRecord& record)
{
    char name[kNameTextSize];
    copyNameField(name, record.name);
    SettingsValueName valueName;
    std::snprintf(valueName.text, sizeof valueName.text, "%s%s", prefix, name);
    return valueName;
}

}  // namespace

SettingsValueName midiCcValueName(const ParameterRecord& record) { return prefixedName("MidiCC-", record); }

SettingsValueName defaultValueName(const ParameterRecord& record) { return prefixedName("", record); }

std::uint32_t defaultValueNumber(float value)
{
    // Single-precision product; the range is tested before the conversion,
    // which would be undefined for NaN and for values beyond 32 bits.
    const float scaled = value * 10000.0f;
    // 2^31 is exact as a float, so >= catches the first value too large, while -2^31 itself still
    // fits. A value of 0.5 scales to 5000 and is stored as 5001.
    constexpr float kLimit = 2147483648.0f;
    std::int32_t number = 0;
    if (scaled >= kLimit)
        number = std::numeric_limits<std::int32_t>::max();
    else if (scaled < -kLimit)
        number = std::numeric_limits<std::int32_t>::min();
    else if (scaled == scaled)
        number = std::int32_t(scaled);
    return std::uint32_t(number);
}

float defaultValueFrom(std::uint32_t number) { return float(double(std::int32_t(number)) / 10000.0); }

bool writeSettingsValue(const char* subKey, const char* valueName, std::uint32_t number)
{
    return systemServices().writeSettingsNumber(keyPath(subKey), valueName, number + 1);
}

std::uint32_t readSettingsValue(const char* subKey, const char* valueName)
{
    return systemServices().readSettingsNumber(keyPath(subKey), valueName);
}
