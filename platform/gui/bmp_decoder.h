// Decoding of uncompressed 24-bit BMP pictures: a whole file ("BM" header)
// or a bare device-independent bitmap as Win32 BITMAP resources hold it.
// Anything else, truncated or oversized, decodes to nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/gui/framebuffer.h"

std::optional<Framebuffer> decodeBmp(std::span<const std::uint8_t> bytes);
