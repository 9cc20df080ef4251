// Texts handed to a host: never longer than the buffer the interface
// promises, always terminated.
#pragma once

#include <cstddef>

// Room for any text an operation of ours writes before it is cut.
constexpr std::size_t kScratchStringSize = 256;

// Copies at most limit - 1 characters of source and a terminator.
inline void copyHostString(char* destination, const char* source, std::size_t limit)
{
    if (limit == 0) return;
    std::size_t i = 0;
    for (; i + 1 < limit && source[i] != 0; ++i) destination[i] = source[i];
    destination[i] = 0;
}
