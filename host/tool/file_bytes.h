// Whole files in and out, for chunks, MIDI files and event lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vsthost::tool {

inline constexpr std::size_t kLargestChunkFile = std::size_t{16} << 20;
inline constexpr std::size_t kLargestMidiFile = std::size_t{64} << 20;

// Throws ToolError when the file cannot be read, or holds more than `largest`
// bytes (no real file of its kind, `what`, comes near).
std::vector<std::uint8_t> readFileBytes(const std::string& path, std::size_t largest, const std::string& what);
// Throws ToolError when the file cannot be written; see OutputFile.
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vsthost::tool
