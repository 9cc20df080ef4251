// Decoding of uncompressed 24-bit BMP pictures: a whole file ("BM" header)
// or a bare device-independent bitmap as Win32 BITMAP resources hold it.
// Anything else, truncated or oversized, decodes to nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gui/framebuffer.h"

std::optional<Framebuffer> decodeBmp(std::span<const std::uint8_t> bytes);

// The picture's size, from its headers alone, for exactly the pictures
// decodeBmp decodes: when it answers a size, decodeBmp answers a picture of
// that size.
struct BmpSize {
    int width;
    int height;
};
std::optional<BmpSize> bmpSize(std::span<const std::uint8_t> bytes);
