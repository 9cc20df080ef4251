/*
 * Reads a whole file into memory under a size limit, and writes one through writeWholeFile. Both
 * directions report failure by throwing a ToolError, so callers need no return code to check.
 */
#include "host/tool/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/lib/output_file.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

std::string reason() { return std::strerror(errno); }

std::string sizeText(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// Through stdio rather than streams: a stream opens a folder and then throws
// from deep inside its first read.
std::vector<std::uint8_t> readFileBytes(const std::string& path, std::size_t largest, const std::string& what)
{
    std::error_code ignored;
    // An error from this query is ignored: a missing path falls through to fopen, whose errno
    // supplies the reason.
    if (std::filesystem::is_directory(path, ignored)) throw ToolError("cannot read " + path + ": Is a directory");
    errno = 0;
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) throw ToolError("cannot read " + path + ": " + reason());
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // The size read so far never exceeds the limit, so the subtraction cannot wrap. A file of
        // exactly `largest` bytes passes.
        if (got > largest - bytes.size())
            throw ToolError("cannot read " + path + ": it holds more than " + sizeText(largest) + ", more than any " +
                            what);
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    // fread returns 0 both at the end and on an error; only ferror tells them apart.
    if (std::ferror(file.get())) throw ToolError("cannot read " + path + ": " + reason());
    return bytes;
}

void writeFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::string error;
    if (!writeWholeFile(path, bytes, error)) throw ToolError(error);
}

}  // namespace vsthost::tool
