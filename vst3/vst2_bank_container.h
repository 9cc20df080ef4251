// The VST 2 module's bank as a host replacing it with this plug-in hands it
// over: a big-endian bank container ("CcnK", then "FBCh" for a bank kept as
// one chunk, the effect's unique id, and the chunk), perhaps after a
// "VstW" header of its own length. Only our own bank chunk, whole, is taken.
//
// Any thread (pure).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace vst3plugin {

// The bank chunk inside bytes, or nothing when they are not a container of
// the module with uniqueId holding a bank chunk of chunkSize bytes.
std::optional<std::span<const std::uint8_t>> vst2BankChunk(std::span<const std::uint8_t> bytes,
                                                           std::uint32_t uniqueId, std::size_t chunkSize);

// Whether bytes start as such a container does (so they are no record of ours).
bool looksLikeVst2Container(std::span<const std::uint8_t> bytes);

}  // namespace vst3plugin
