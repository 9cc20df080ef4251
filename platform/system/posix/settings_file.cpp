#include "platform/system/posix/settings_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/posix/file_access.h"
#include "platform/system/posix/settings_text.h"

namespace {

// Far more than the store ever holds; a bigger file is not ours to rewrite.
constexpr std::size_t kMaxFileSize = 1 << 20;

// How long a writer waits for a holder of the lock that makes no progress (a
// stalled process, a slow network home) before it reports the failure. A
// holder that replaces the store meanwhile is alive, and the wait goes on.
constexpr auto kLockPatience = std::chrono::milliseconds(200);
constexpr auto kLockPoll = std::chrono::milliseconds(2);

// What changes when a writer replaces the store.
struct StoreVersion {
    ino_t inode = 0;
    long long modified = 0;
    bool operator==(const StoreVersion&) const = default;
};

StoreVersion versionOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return {};
    return {status.st_ino, static_cast<long long>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

// An exclusive lock on a file beside the store, taken by writers only:
// readers need none, as every change replaces the store in one rename. The
// lock lives on its own file because a lock on a replaced file would guard
// nothing. Each holder opens the file anew, so the lock separates the threads
// of one process as well as processes.
class StoreLock {
public:
    StoreLock(const std::string& storePath, std::chrono::milliseconds patience)
        : fd(::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        auto deadline = std::chrono::steady_clock::now() + patience;
        StoreVersion seen = versionOf(storePath);
        while (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            const auto now = std::chrono::steady_clock::now();
            if (const StoreVersion current = versionOf(storePath); current != seen) {
                seen = current;
                deadline = now + patience;
            }
            if (error != EWOULDBLOCK || now >= deadline) {
                ::close(fd);
                fd = -1;
                break;
            }
            std::this_thread::sleep_for(kLockPoll);
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock()
    {
        if (fd >= 0) ::close(fd);
    }
    bool held() const { return fd >= 0; }

private:
    int fd;
};

// The store as it is on disk; nothing when it exists but cannot be read
// (then it is left alone). A missing file is an empty, complete store.
std::optional<ParsedSettings> loadStore(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return ParsedSettings{{}, true};
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > kMaxFileSize) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kMaxFileSize);
    if (!bytes) return std::nullopt;
    return parseSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

void say(const std::string& text)
{
    const std::string line = "Vexmora: " + text + '\n';
    writeAllBytes(STDERR_FILENO, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
}

// Moves a store that does not parse to the first free X.bad-N, so that the
// rewrite loses nothing of it; false when it cannot be moved.
bool moveAside(const std::string& path)
{
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path + ".bad-" + std::to_string(n);
        // Neither call replaces an existing name, so no earlier copy is lost;
        // link serves file systems that cannot rename without replacing.
        const bool moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0
                           || (errno == EINVAL && ::link(path.c_str(), aside.c_str()) == 0
                               && ::unlink(path.c_str()) == 0);
        if (moved) {
            say("the settings file " + path + " could not be read in full; it is kept as " + aside);
            return true;
        }
        if (errno != EEXIST) break;
    }
    say("the settings file " + path + " could not be read in full and could not be moved aside; it is not changed");
    return false;
}

// A writer killed between creating its temporary file and renaming it leaves
// the file behind; with the lock held no other writer has one open.
void removeStaleTemporaries(const std::string& path)
{
    const std::filesystem::path store(path);
    const std::string prefix = store.filename().string() + ".tmp-";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(store.parent_path(), error))
        if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), error);
}

// path is already resolved: the file links lead to.
bool storeDocument(const std::string& path, const SettingsDocument& document)
{
    const std::string text = formatSettings(document);
    return replaceResolvedFile(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool isUsable(const std::string& path, const std::string& keyPath, const std::string& valueName)
{
    return !path.empty() && isValidKeyPath(keyPath) && isValidValueName(valueName);
}

// Changes the store with the lock held: loads it, lets the change edit the
// document and writes it back. A store that does not parse is moved aside
// first; one that cannot be read stays as it is and the answer is false.
// Stale temporaries are removed at the first change that holds the lock.
template <class Change>
bool changeStore(const std::string& path, std::chrono::milliseconds patience, bool mayMoveAside,
                 std::atomic<bool>& swept, Change change)
{
    if (!createFolders(folderOf(path))) return false;
    StoreLock lock(path, patience);
    if (!lock.held()) return false;
    if (!swept.exchange(true, std::memory_order_relaxed)) removeStaleTemporaries(path);
    std::optional<ParsedSettings> store = loadStore(path);
    if (!store) return false;
    if (!store->complete && !(mayMoveAside && moveAside(path))) return false;
    change(store->document);
    return storeDocument(path, store->document);
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : filePath(std::move(path)) {}

std::uint32_t SettingsFile::readNumber(const std::string& keyPath, const std::string& valueName) const
{
    if (!isUsable(filePath, keyPath, valueName)) return 0;
    // Through a link to where the file really is, where its writers lock it.
    const std::string path = resolvedFilePath(filePath);
    std::optional<ParsedSettings> store = loadStore(path);
    if (!store) return 0;
    if (const SettingsKey* key = store->document.findKey(keyPath)) {
        const SettingsValue* value = key->findValue(valueName);
        return value ? value->number : 0;
    }
    // First use: the empty key is left behind when that is possible at once.
    // A read never waits for the lock and never moves a file aside: reading
    // needs read access only, and the answer is 0 either way.
    if (store->complete)
        changeStore(path, std::chrono::milliseconds(0), false, swept, [&](SettingsDocument& document) {
            document.addKey(keyPath);
        });
    return 0;
}

bool SettingsFile::writeNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number) const
{
    if (!isUsable(filePath, keyPath, valueName)) return false;
    return changeStore(resolvedFilePath(filePath), kLockPatience, true, swept, [&](SettingsDocument& document) {
        document.addKey(keyPath).setValue(valueName, number);
    });
}
