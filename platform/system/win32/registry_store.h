// 32-bit numbers in the current user's registry.
#pragma once

#include <cstdint>
#include <string>

// 0 when the key cannot be opened, when this call created it (the empty key
// stays behind), or when the value cannot be read as 4 bytes; the value's
// type is not checked.
std::uint32_t readRegistryDword(const std::string& keyPath, const std::string& valueName);
// Creates the key when missing; true when both the key and the value could be written.
bool writeRegistryDword(const std::string& keyPath, const std::string& valueName, std::uint32_t number);
