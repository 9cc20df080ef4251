// The per-user settings store kept in one text file: 32-bit numbers under key
// paths, with the registry's answers. Every change locks the file against
// other threads and processes for its whole read-modify-write and replaces it
// in one rename, so concurrent writers keep each other's values and a crash
// leaves the old or the new file, never a torn one. Reading takes no lock and
// needs read access only. A link to the file is followed: the file it leads
// to is locked and replaced, and the link stays. A file that holds anything
// the store cannot carry is moved aside before the first change, never
// overwritten.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

class SettingsFile {
public:
    // An empty path means there is no store: nothing opens.
    explicit SettingsFile(std::string path);

    // 0 when the key cannot be opened, when this call had to create it (the
    // empty key stays behind if the lock is free at once), or when it holds
    // no such value. Never waits for the lock.
    std::uint32_t readNumber(const std::string& keyPath, const std::string& valueName) const;
    // Creates the key when missing; false when the store cannot be opened or
    // written, or when another holder of the lock makes no progress for 200 ms.
    bool writeNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number) const;

    const std::string& path() const { return filePath; }

private:
    std::string filePath;
    // Stale temporary files are looked for once, at the first change made
    // with the lock held: a scan of the folder on every write would cost more
    // than the write.
    mutable std::atomic<bool> swept{false};
};
