#include "platform/system/posix/settings_file.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/posix/file_access.h"
#include "platform/system/posix/settings_text.h"

namespace {

// Far more than the store ever holds; a bigger file is not ours to rewrite.
constexpr std::size_t maxFileSize = 1 << 20;

// An exclusive lock on a file beside the store. The lock lives on its own
// file because the store itself is replaced by rename, and a lock on a
// replaced file would guard nothing. Each holder opens the file anew, so the
// lock separates the threads of one process as well as processes.
class StoreLock {
public:
    explicit StoreLock(const std::string& storePath)
        : fd(::open((storePath + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            fd = -1;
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

// The store's content; empty when the file does not exist yet, nothing when
// it exists but cannot be read (then it is left alone).
std::optional<SettingsDocument> loadDocument(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) return SettingsDocument{};
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) > maxFileSize) return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, maxFileSize);
    if (!bytes) return std::nullopt;
    return parseSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool storeDocument(const std::string& path, const SettingsDocument& document)
{
    const std::string text = formatSettings(document);
    return replaceFileAtomically(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

// Runs the access on the store's content with the lock held; false without
// running it when the store cannot be opened.
template <class Access>
bool accessStore(const std::string& path, const std::string& keyPath, const std::string& valueName, Access access)
{
    if (path.empty() || !isValidKeyPath(keyPath) || !isValidValueName(valueName)) return false;
    if (!createFolders(folderOf(path))) return false;
    StoreLock lock(path);
    if (!lock.held()) return false;
    std::optional<SettingsDocument> document = loadDocument(path);
    return document && access(*document);
}

}  // namespace

SettingsFile::SettingsFile(std::string path) : filePath(std::move(path)) {}

std::uint32_t SettingsFile::readNumber(const std::string& keyPath, const std::string& valueName) const
{
    std::uint32_t number = 0;
    accessStore(filePath, keyPath, valueName, [&](SettingsDocument& document) {
        const SettingsKey* key = document.findKey(keyPath);
        if (!key) {
            // First use: the empty key stays behind, and the answer is 0
            // whether or not it could be stored.
            document.addKey(keyPath);
            return storeDocument(filePath, document);
        }
        if (const SettingsValue* value = key->findValue(valueName)) number = value->number;
        return true;
    });
    return number;
}

bool SettingsFile::writeNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number) const
{
    return accessStore(filePath, keyPath, valueName, [&](SettingsDocument& document) {
        document.addKey(keyPath).setValue(valueName, number);
        return storeDocument(filePath, document);
    });
}
