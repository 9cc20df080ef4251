/*
 * Reads a file in buffered pieces up to a limit, and replaces one by way of a temporary file
 * beside it. A replacement keeps a strict order: create the temporary name exclusively, write,
 * flush, close, and only then move it over the target. A failure once the temporary exists ends in
 * deleting it.
 */
#include "platform/system/win32/file_access.h"

#include <atomic>
#include <cstdio>

#include <windows.h>

namespace {

// A name beside the target that no other writer uses at the same time; the
// caller creates it exclusively and retries on a clash with a leftover.
std::string temporaryNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + ".tmp-" + std::to_string(GetCurrentProcessId()) + '-' + std::to_string(counter.fetch_add(1));
}

bool writeAndFlush(HANDLE file, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        // WriteFile takes a 32-bit count, so a piece is at most 0x10000000 bytes (256 MiB): 600
        // MiB goes out as 256, 256 and 88. The span then advances by what was really written,
        // which lets a partial write carry on.
        const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes = bytes.subspan(written);
    }
    return FlushFileBuffers(file) != 0;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t maxBytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[8192];
    while (bytes.size() < maxBytes) {
        const std::size_t wanted = maxBytes - bytes.size() < sizeof buffer ? maxBytes - bytes.size() : sizeof buffer;
        const std::size_t got = std::fread(buffer, 1, wanted, file);
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (got < wanted) break;
    }
    // A short read means end of file or an error, and only the open stream can tell which. After
    // an error the bytes already read are dropped.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return std::nullopt;
    return bytes;
}

bool replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::string temporary;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        temporary = temporaryNameFor(path);
        file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool written = writeAndFlush(file, bytes);
    // The handle shares nothing with other openers, so the move would fail while it is open.
    const bool closed = CloseHandle(file) != 0;
    if (written && closed
        && MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(temporary.c_str());
    return false;
}
