// Whole files in and out, for chunks, MIDI files and event lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vsthost::tool {

// Both throw ToolError when the file cannot be read or written.
std::vector<std::uint8_t> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace vsthost::tool
