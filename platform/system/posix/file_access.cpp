#include "platform/system/posix/file_access.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { release(); }
    int get() const { return fd; }
    bool release()
    {
        const bool closed = fd < 0 || ::close(fd) == 0;
        fd = -1;
        return closed;
    }

private:
    int fd;
};

// A name beside the target that no other writer, thread or process, uses at
// the same time; the caller creates it exclusively and retries on a clash
// with a leftover of a crashed process.
std::string temporaryNameFor(const std::string& target)
{
    static std::atomic<unsigned> counter{0};
    return target + ".tmp-" + std::to_string(::getpid()) + '-' + std::to_string(counter.fetch_add(1));
}

std::optional<std::string> realPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return std::nullopt;
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// The target of a symbolic link, relative targets taken from the link's folder.
std::optional<std::string> linkTarget(const std::string& link)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (length <= 0 || std::size_t(length) >= sizeof buffer) return std::nullopt;
    const std::string target(buffer, std::size_t(length));
    return target.front() == '/' ? target : folderOf(link) + '/' + target;
}

constexpr int kMaxLinkHops = 40;  // as the kernel allows

void flushFolder(const std::string& folder)
{
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is already done; this only makes it durable sooner.
    if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace

std::optional<std::vector<std::uint8_t>> readFileBytes(const std::string& path, std::size_t maxBytes)
{
    // Non-blocking, so that a named pipe in the file's place cannot hang the caller.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::min<std::size_t>(maxBytes, static_cast<std::size_t>(status.st_size)));
    std::uint8_t buffer[8192];
    while (bytes.size() < maxBytes) {
        const ssize_t got = ::read(file.get(), buffer, std::min(sizeof buffer, maxBytes - bytes.size()));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    return bytes;
}

bool replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes)
{
    return replaceResolvedFile(resolvedFilePath(path), bytes);
}

bool replaceResolvedFile(const std::string& target, std::span<const std::uint8_t> bytes)
{
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = temporaryNameFor(target);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    Descriptor file(fd);
    if (file.get() < 0) return false;

    // A replaced file keeps its permissions; a new one gets the umask's.
    struct stat old {};
    const bool keepMode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const bool done = (!keepMode || ::fchmod(file.get(), old.st_mode & 07777) == 0) && writeAllBytes(file.get(), bytes)
                      && ::fsync(file.get()) == 0 && file.release()
                      && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!done) {
        file.release();
        ::unlink(temporary.c_str());
        return false;
    }
    flushFolder(folderOf(target));
    return true;
}

std::string resolvedFilePath(const std::string& path)
{
    if (std::optional<std::string> resolved = realPath(path)) return *resolved;
    // A file not there yet, perhaps behind a link that leads nowhere so far:
    // follow the links by hand, then resolve the folder the last one names.
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
        std::optional<std::string> next = linkTarget(current);
        if (!next) return path;
        current = *next;
    }
    const std::optional<std::string> folder = realPath(folderOf(current));
    if (!folder) return current;
    const std::size_t slash = current.find_last_of('/');
    return (*folder == "/" ? "" : *folder) + '/' + (slash == std::string::npos ? current : current.substr(slash + 1));
}

bool writeAllBytes(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

bool createFolders(const std::string& folder)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
    const std::string parent = folderOf(folder);
    if (parent != folder && !createFolders(parent)) return false;
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}
