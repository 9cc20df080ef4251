// The per-user settings store, under the effect's key: numbers are kept plus
// one, so that 0 or a missing value reads as nothing stored.
//
// User-interface thread (or instantiation): the store is the system's.
#pragma once

#include <cstdint>

#include "midi/settings_names.h"

// number + 1 under subKey; false when the store refused it.
bool writeSettingsValue(const char* subKey, const char* valueName, std::uint32_t number);
// The number kept (plus one), 0 for none.
std::uint32_t readSettingsValue(const char* subKey, const char* valueName);
