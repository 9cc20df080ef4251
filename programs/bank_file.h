// The bank file beside the module: the bank image as raw bytes, no header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// At most one image's worth of the file's leading bytes; nothing when there
// is no path or the file does not open.
std::optional<std::vector<std::uint8_t>> readBankFile(const std::string& path);
