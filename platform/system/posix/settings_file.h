// The per-user settings store kept in one text file: 32-bit numbers under key
// paths, with the registry's answers. Every access locks the file against
// other threads and processes for its whole read-modify-write, and every
// change replaces the file in one rename, so concurrent writers keep each
// other's values and a crash leaves the old or the new file, never a torn one.
#pragma once

#include <cstdint>
#include <string>

class SettingsFile {
public:
    // An empty path means there is no store: nothing opens.
    explicit SettingsFile(std::string path);

    // 0 when the key cannot be opened, when this call had to create it (the
    // empty key stays behind), or when it holds no such value.
    std::uint32_t readNumber(const std::string& keyPath, const std::string& valueName) const;
    // Creates the key when missing; false when the store cannot be opened or written.
    bool writeNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number) const;

    const std::string& path() const { return filePath; }

private:
    std::string filePath;
};
