// Texts between the effect's 8-bit names and the UTF-16 fields of VST 3:
// each byte is the code point of the same number (program and parameter
// names are ASCII in every bank we make).
//
// Any thread (pure).
#pragma once

#include <cstddef>

#include "platform/vst3/base.h"

namespace vst3plugin {

// text into a field of `units` UTF-16 units, cut to leave room for the 0.
inline void copyToUtf16(vst3::char16* field, std::size_t units, const char* text)
{
    if (units == 0) return;
    std::size_t i = 0;
    for (; text && text[i] != 0 && i + 1 < units; ++i)
        field[i] = static_cast<vst3::char16>(static_cast<unsigned char>(text[i]));
    field[i] = 0;
}

template <std::size_t kUnits>
void copyToUtf16(vst3::char16 (&field)[kUnits], const char* text)
{
    copyToUtf16(field, kUnits, text);
}

// A host's text as 8-bit bytes, into size bytes with the 0; false when a
// unit above 255 or no terminator within limit units is met.
inline bool copyFromUtf16(char* out, std::size_t size, const vst3::char16* text, std::size_t limit = 128)
{
    if (size == 0 || !text) return false;
    for (std::size_t i = 0; i < limit; ++i) {
        if (text[i] == 0) {
            if (i >= size) return false;
            out[i] = 0;
            return true;
        }
        if (text[i] > 0xFF || i + 1 >= size) return false;
        out[i] = static_cast<char>(text[i]);
    }
    return false;
}

}  // namespace vst3plugin
