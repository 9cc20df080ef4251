// Whole-file reading and crash-safe replacement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// At most maxBytes from the start of the file; nothing when it does not open.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t maxBytes);

// Writes the bytes to a new file in the target's folder, flushes them and
// moves the new file over the target, so that the target holds either its
// old or its new content. On any failure the new file is removed, the target
// is left as it was, and the answer is false.
bool replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
