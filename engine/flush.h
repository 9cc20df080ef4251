// Subnormal numbers stay out of the signal path by explicit flushes, not by
// processor modes (a host may run us with any floating-point mode set).
#pragma once

#include <bit>
#include <cstdint>

// Zero or subnormal (exponent field zero) becomes exactly 0.
inline float flushed(float value)
{
    return (std::bit_cast<std::uint32_t>(value) & 0x7F800000u) == 0 ? 0.0f : value;
}
