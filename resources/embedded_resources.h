// Resources compiled into the Linux module (the Windows module carries them
// as Win32 resources instead).
#pragma once

#include <cstdint>
#include <span>

// The resource of the given type name and numeric id; empty when there is none.
std::span<const std::uint8_t> embeddedResource(const char* type, int id);
