#include "standalone/state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/system/posix/file_access.h"
#include "platform/system/posix/settings_location.h"
#include "standalone/standalone_effect.h"

std::string defaultStatePath()
{
    // Beside the settings store, in a folder of the program's own.
    const std::string store = userSettingsFilePath();
    return store.empty() ? std::string() : folderOf(store) + "/Vexmora/standalone.state";
}

StateLoad loadState(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return {};
    // Anything larger is not ours; reading a little more than a state shows that.
    if (std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kProgramStateSize + 1))
        if (std::optional<ProgramState> state = decodeState(*bytes)) return {std::move(state), {}, true};
    const std::string aside = path + ".damaged";
    if (::rename(path.c_str(), aside.c_str()) == 0)
        return {std::nullopt,
                "Vexmora: the state file " + path + " is damaged; it is kept as " + aside +
                    " and the factory bank is loaded.",
                true};
    return {std::nullopt,
            "Vexmora: the state file " + path + " cannot be read (" + std::strerror(errno) +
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
