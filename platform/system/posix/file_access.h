// Whole-file reading and crash-safe replacement, and the folders they need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// At most maxBytes from the start of a regular file; nothing when it does not
// open or cannot be read.
std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t maxBytes);

// Writes the bytes to a new file in the target's folder, flushes them to the
// disk and renames the new file over the target, so that the target holds
// either its old or its new content. On any failure the new file is removed,
// the target is left as it was, and the answer is false. A symbolic link
// stays a link: the file it leads to is replaced.
bool replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);
// The same for a path resolvedFilePath already gave.
bool replaceResolvedFile(const std::string& target, std::span<const std::uint8_t> bytes);

// Where a path leads once every symbolic link on it is followed, also when
// the final file does not exist yet; the path itself when it cannot be told.
std::string resolvedFilePath(const std::string& path);

// Writes every byte to the descriptor, resuming after interruptions and
// partial writes; false on the first failure.
bool writeAllBytes(int fd, std::span<const std::uint8_t> bytes);

// Creates the folder and any missing parents (readable by the user only);
// true when it exists afterwards.
bool createFolders(const std::string& folder);

// The part of the path before its last slash; "." when there is none.
std::string folderOf(const std::string& path);
