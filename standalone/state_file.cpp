#include "standalone/state_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/system/posix/file_access.h"
#include "platform/system/posix/settings_location.h"
#include "standalone/standalone_effect.h"

namespace {

constexpr int kMostDamagedCopies = 100;

StateLoad unreadableBecause(const std::string& path, const std::string& why)
{
    return {std::nullopt,
            "Vexmora: the state file " + path + " cannot be read (" + why +
                "); the factory bank is loaded and the file is left as it is.",
            false};
}

// rename, but failing with EEXIST where the new name is taken; through a
// hard link where the file system cannot rename so.
bool renameWithoutReplacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace

std::string defaultStatePath(const std::string& clientName)
{
    // Beside the settings store, in a folder of the program's own. JACK's
    // client names may hold any character but the colon; a slash would
    // lead elsewhere, so it is written as an underscore.
    const std::string store = userSettingsFilePath();
    if (store.empty()) return {};
    std::string own = clientName;
    std::replace(own.begin(), own.end(), '/', '_');
    const std::string file = own.empty() || own == kDefaultClientName ? "standalone" : "standalone-" + own;
    return folderOf(store) + "/Vexmora/" + file + ".state";
}

StateLoad loadState(const std::string& path)
{
    // Non-blocking, so that a named pipe in the file's place cannot hang us.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return unreadableBecause(path, std::strerror(errno));
    }
    struct stat status {};
    const bool regular = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    ::close(fd);
    if (!regular) return unreadableBecause(path, "it is not a regular file");
    // Anything larger is not ours; reading a little more than a state shows that.
    const std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kProgramStateSize + 1);
    if (!bytes) return unreadableBecause(path, std::strerror(errno));
    if (std::optional<ProgramState> state = decodeState(*bytes)) return {std::move(state), {}, true};
    // Set aside under the first free name: an older damaged file stays.
    for (int copy = 1; copy <= kMostDamagedCopies; ++copy) {
        std::string aside = path + ".damaged";
        if (copy > 1) aside += '-' + std::to_string(copy);
        if (renameWithoutReplacing(path, aside))
            return {std::nullopt,
                    "Vexmora: the state file " + path + " is damaged; it is kept as " + aside +
                        " and the factory bank is loaded.",
                    true};
        if (errno != EEXIST) break;
    }
    return {std::nullopt,
            "Vexmora: the state file " + path + " is damaged and cannot be set aside (" + std::strerror(errno) +
                "); the factory bank is loaded and the file is left as it is.",
            false};
}

bool saveState(const std::string& path, std::span<const std::uint8_t> bank, std::int32_t program, std::string& error)
{
    if (bank.size() != StandaloneEffect::kBankImageSize) {
        error = "the effect handed out no bank image";
        return false;
    }
    if (!createFolders(folderOf(path))) {
        error = "cannot create the folder " + folderOf(path) + ": " + std::strerror(errno);
        return false;
    }
    const std::vector<std::uint8_t> bytes = encodeState(bank, program);
    if (!replaceFileAtomically(path, bytes)) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
