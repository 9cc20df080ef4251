#include "platform/system/posix/posix_system.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include <dlfcn.h>
#include <unistd.h>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "platform/system/posix/file_access.h"
#include "resources/embedded_resources.h"

namespace {

// Any function of this module: its address tells which file the code was loaded from.
void moduleAnchor() {}

std::string currentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The file this code was loaded from, as an absolute path. A host may load
// the module by a relative name and change its folder afterwards, so the name
// is made absolute once, while the module is being loaded.
std::string absoluteModuleFile()
{
    Dl_info info {};
    if (::dladdr(reinterpret_cast<const void*>(&moduleAnchor), &info) == 0 || !info.dli_fname || !*info.dli_fname)
        return {};
    const std::string name = info.dli_fname;
    if (name.front() == '/') return name;
    const std::string folder = currentFolder();
    return folder.empty() ? std::string() : folder + '/' + name;
}

const std::string kModuleFileAtLoad = absoluteModuleFile();

}  // namespace

PosixSystem::PosixSystem(std::string settingsFilePath, MessageDialog dialog)
    : settings(std::move(settingsFilePath)), dialog(std::move(dialog))
{
}

std::string PosixSystem::modulePath() { return kModuleFileAtLoad; }

std::span<const std::uint8_t> PosixSystem::moduleResource(const char* type, int id)
{
    return embeddedResource(type, id);
}

std::uint32_t PosixSystem::readSettingsNumber(const std::string& keyPath, const std::string& valueName)
{
    return settings.readNumber(keyPath, valueName);
}

bool PosixSystem::writeSettingsNumber(const std::string& keyPath, const std::string& valueName, std::uint32_t number)
{
    return settings.writeNumber(keyPath, valueName, number);
}

MessageAnswer PosixSystem::showMessage(const std::string& text, const std::string& caption, MessageButtons buttons)
{
    const char* noDialogs = std::getenv(kNoDialogsVariable);
    if (dialog && !(noDialogs && *noDialogs)) {
        if (const std::optional<MessageAnswer> answer = dialog(text, caption, buttons)) return *answer;
    }
    std::string line = caption + ' ' + text;
    std::ranges::replace_if(line, [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (isQuestion(buttons)) line += " (answered No)";
    line += '\n';
    // One line at once, so that the lines of concurrent instances do not mix.
    writeAllBytes(STDERR_FILENO, {reinterpret_cast<const std::uint8_t*>(line.data()), line.size()});
    return buttons == MessageButtons::ok ? MessageAnswer::ok : MessageAnswer::no;
}

std::optional<std::vector<std::uint8_t>> PosixSystem::readFile(const std::string& path, std::size_t maxBytes)
{
    return readFileBytes(path, maxBytes);
}

bool PosixSystem::replaceFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    return replaceFileAtomically(path, bytes);
}

bool PosixSystem::processorHasSse()
{
#if defined(__i386__) || defined(__x86_64__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) && (edx & (1u << 25)) != 0;
#else
    return false;
#endif
}
