// The bank file beside the module (the bank image as raw bytes, no header)
// and the factory programs built into it. Any thread but the audio thread:
// these read files and the module's resources.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Where the bank file lives: the module's path with its name's end replaced
// as the system names bank files; empty when the module's path is unknown.
std::string bankFilePath();

// At most one image's worth of the file's leading bytes; nothing when there
// is no path or the file does not open.
std::optional<std::vector<std::uint8_t>> readBankFile(const std::string& path);

// The 128 factory program records, or nothing when the module holds none of
// the right size.
std::span<const std::uint8_t> factoryPrograms();
