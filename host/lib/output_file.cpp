/*
 * Collects output in a temporary stream and puts it in place at commit. open chooses between two
 * routes: a named temporary beside a regular target, which commit renames over it, or an anonymous
 * one whose bytes copyToDirect sends to a descriptor. A non-empty temporary marks the first route
 * and a direct of 0 or more the second. Failures in open and the end of commit both go through
 * abandon, which resets that state, so an object can be opened again.
 */
#include "host/lib/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

#if defined(_WIN32)
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace vsthost {

namespace {

std::string reason() { return std::strerror(errno); }

constexpr int kDeepestLinks = 40;  // as the kernel follows them

// Shared by all OutputFile objects in the process, so that threads writing the same target start
// from different numbers.
std::atomic<unsigned> temporaryCount{0};

// A name beside target that no other writer uses.
std::string temporaryName(const std::string& target, unsigned attempt)
{
    const std::filesystem::path path(target);
#if defined(_WIN32)
    const unsigned process = static_cast<unsigned>(_getpid());
#else
    const unsigned process = static_cast<unsigned>(::getpid());
#endif
    // For target "out/a.wav" in process 123 the first name is "out/.a.wav.part-123-0". Staying in
    // the target's directory keeps both names on one file system, which the rename needs. Should
    // the name be taken, exclusive creation fails with EEXIST and open tries the next.
    std::string name(1, '.');
    name.append(path.filename().string())
        .append(".part-")
        .append(std::to_string(process))
        .append("-")
        .append(std::to_string(temporaryCount.fetch_add(1) + attempt));
    return (path.parent_path() / name).string();
}

#if defined(_WIN32)
constexpr int kCreateFlags = _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY;
int createExclusive(const std::string& name) { return _open(name.c_str(), kCreateFlags, _S_IREAD | _S_IWRITE); }
std::FILE* streamOf(int descriptor) { return _fdopen(descriptor, "w+b"); }
bool replaceFile(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
int writeSome(int descriptor, const char* bytes, std::size_t count)
{
    return _write(descriptor, bytes, static_cast<unsigned>(count));
}
int closeDescriptor(int descriptor) { return _close(descriptor); }
#else
int createExclusive(const std::string& name)
{
    // O_EXCL makes an existing name an error instead of opening it. Reading is asked for as well
    // as writing because the stream is opened as "w+b".
    return ::open(name.c_str(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0666);
}
std::FILE* streamOf(int descriptor) { return ::fdopen(descriptor, "w+b"); }
bool replaceFile(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }
ssize_t writeSome(int descriptor, const char* bytes, std::size_t count) { return ::write(descriptor, bytes, count); }
int closeDescriptor(int descriptor) { return ::close(descriptor); }
#endif

}  // namespace

bool OutputFile::open(const std::string& path, std::string& error)
{
    // Ends any output still pending, and resets direct and closeDirect for the route chosen below.
    abandon();
    shownPath = path == "-" ? "to standard output" : path;
    // The reason is passed in as finished text, so the cleanup in abandon can't change the errno
    // it came from.
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + shownPath + ": " + why;
        abandon();
        return false;
    };
    if (path == "-") {
#if defined(_WIN32)
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        // closeDirect stays false here, so standard output is left open after commit or abandon.
        direct = 1;
        errno = 0;
        file = std::tmpfile();
        return file ? true : fail(reason());
    }

    // The bytes go where a link points (even where nothing is yet), and the link stays.
    std::error_code failure;
    std::filesystem::path resolved = path;
    // The depth limit ends the walk on links that form a circle.
    for (int depth = 0; depth < kDeepestLinks && std::filesystem::is_symlink(resolved, failure); ++depth) {
        const std::filesystem::path pointed = std::filesystem::read_symlink(resolved, failure);
        if (failure) break;
        // A relative link counts from the directory that holds it: "out/latest" pointing to
        // "take3.wav" becomes "out/take3.wav".
        resolved = pointed.is_absolute() ? pointed : resolved.parent_path() / pointed;
    }
    const std::filesystem::file_status status = std::filesystem::status(resolved, failure);
    if (std::filesystem::is_directory(status)) return fail("Is a directory");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        errno = 0;
#if defined(_WIN32)
        direct = _open(resolved.string().c_str(), _O_WRONLY | _O_BINARY);
#else
        direct = ::open(resolved.c_str(), O_WRONLY | O_CLOEXEC);
#endif
        if (direct < 0) return fail(reason());
        closeDirect = true;
        file = std::tmpfile();
        return file ? true : fail(reason());
    }

    target = resolved.string();
    int descriptor = -1;
    for (unsigned attempt = 0; descriptor < 0 && attempt < 100; ++attempt) {
        temporary = temporaryName(target, attempt);
        errno = 0;
        descriptor = createExclusive(temporary);
        // Only a name already taken is worth another attempt; other errors would most likely
        // repeat.
        if (descriptor < 0 && errno != EEXIST) break;
    }
    if (descriptor < 0) {
        const std::string why = reason();
        // No file was created under this name, so abandon must not try to remove it.
        temporary.clear();
        return fail(why);
    }
#if !defined(_WIN32)
    // A file that is replaced keeps its permissions.
    struct stat existing{};
    if (::stat(target.c_str(), &existing) == 0) ::fchmod(descriptor, existing.st_mode & 07777);
#endif
    file = streamOf(descriptor);
    if (!file) {
        closeDescriptor(descriptor);
        return fail(reason());
    }
    return true;
}

bool OutputFile::copyToDirect(std::string& error)
{
    std::rewind(file);
    char buffer[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        // A write may take only part of the bytes. If 4096 of 65536 go out, the next call starts
        // at offset 4096 with 61440 left; an interrupted call is repeated from the same place.
        for (std::size_t at = 0; at < got;) {
            errno = 0;
            const auto written = writeSome(direct, buffer + at, got - at);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) {
                error = "cannot write " + shownPath + ": " + (errno ? reason() : "nothing was written");
                return false;
            }
            at += static_cast<std::size_t>(written);
        }
    }
    // fread returns 0 both at the end and on an error, so the two are told apart here.
    if (std::ferror(file)) {
        error = "cannot write " + shownPath + ": the temporary copy cannot be read";
        return false;
    }
    return true;
}

bool OutputFile::commit(std::string& error)
{
    if (!file) {
        error = "cannot write " + shownPath + ": the file is not open";
        return false;
    }
    errno = 0;
    // The flush brings out errors the buffer was still hiding, and ferror catches earlier failed
    // writes that the caller did not notice.
    bool done = std::fflush(file) == 0 && !std::ferror(file);
    if (!done) error = "cannot write " + shownPath + ": " + reason();
    if (done && direct >= 0) done = copyToDirect(error);
    errno = 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    // A close failure is reported only when nothing failed before, so the first error is kept.
    if (done && !closed) {
        error = "cannot write " + shownPath + ": " + reason();
        done = false;
    }
    // The rename comes after the close, when the bytes have left the stream; Windows would also
    // refuse to move a file still open this way. Clearing the name on success tells abandon there
    // is nothing to remove.
    if (done && !temporary.empty()) {
        errno = 0;
        done = replaceFile(temporary, target);
        if (!done) error = "cannot write " + shownPath + ": " + reason();
        else temporary.clear();
    }
    if (done && closeDirect) {
        errno = 0;
        done = closeDescriptor(direct) == 0;
        direct = -1;
        if (!done) error = "cannot write " + shownPath + ": " + reason();
    }
    abandon();
    return done;
}

void OutputFile::abandon()
{
    // The stream is closed before the removal, since Windows doesn't remove a file that is open.
    if (file) std::fclose(file);
    file = nullptr;
    // Only the temporary file is ours to remove.
    if (!temporary.empty()) std::remove(temporary.c_str());
    temporary.clear();
    target.clear();
    if (closeDirect && direct >= 0) closeDescriptor(direct);
    direct = -1;
    closeDirect = false;
}

bool writeWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes, std::string& error)
{
    OutputFile output;
    if (!output.open(path, error)) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), output.stream()) != bytes.size()) {
        error = "cannot write " + path + ": " + reason();
        // Returning without commit lets the destructor abandon the output and remove its temporary
        // file.
        return false;
    }
    return output.commit(error);
}

}  // namespace vsthost
