/*
 * Picks the per-user settings path from the environment, with the user database standing in for a
 * home folder. settingsFilePathFor decides from its two arguments alone, and a folder that is not
 * absolute counts as unset throughout.
 */
#include "platform/system/posix/settings_location.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr const char* kSettingsFileName = "/Orbanel/Vexmora.reg";

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

std::string homeFromUserDatabase()
{
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, hence the fixed size. The entry's strings lie in
    // this buffer, so the folder is returned as a copy.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry {};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return isAbsolute(found->pw_dir) ? found->pw_dir : std::string();
}

}  // namespace

std::string settingsFilePathFor(const char* configHome, const char* home)
{
    if (isAbsolute(configHome)) return configHome + std::string(kSettingsFileName);
    if (isAbsolute(home)) return home + std::string("/.config") + kSettingsFileName;
    return {};
}

std::string userSettingsFilePath()
{
    const char* home = std::getenv("HOME");
    const std::string fallbackHome = isAbsolute(home) ? std::string() : homeFromUserDatabase();
    return settingsFilePathFor(std::getenv("XDG_CONFIG_HOME"), isAbsolute(home) ? home : fallbackHome.c_str());
}
