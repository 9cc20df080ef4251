// Where the bank file lives, and loading the bank at construction.
#include "programs/bank_file.h"

#include "platform/system/system_services.h"
#include "plugin/effect_plugin.h"
#include "programs/live_image.h"

namespace {
constexpr char kBankExtension[] = "bnk";
constexpr char kFactoryBankType[] = "Bank";
constexpr int kFactoryBankId = 174;
}  // namespace

std::optional<std::vector<std::uint8_t>> readBankFile(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    return systemServices().readFile(path, kBankImageSize);
}

std::string EffectPlugin::bankFilePath() const
{
    std::string path = systemServices().modulePath();
    if (path.empty()) return {};
#ifdef _WIN32
    // The module's name with its last three characters overwritten: X.dll gives X.bnk.
    path.replace(path.size() >= 3 ? path.size() - 3 : 0, 3, kBankExtension);
#else
    // The module file's extension replaced: X.so gives X.bnk in the same folder.
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || dot < nameStart)
        path += '.';
    else
        path.erase(dot + 1);
    path += kBankExtension;
#endif
    return path;
}

void EffectPlugin::loadFactoryPrograms()
{
    const std::span<const std::uint8_t> factory = systemServices().moduleResource(kFactoryBankType, kFactoryBankId);
    if (factory.size() != kFactoryBankSize) return;
    writeBankBytes(kProgramsOffset, factory);
}

void EffectPlugin::loadBankAtConstruction()
{
    // Even an empty bank file stands in for the factory programs: a short file
    // replaces only the leading bytes it holds.
    if (const auto file = readBankFile(bankFilePath()))
        writeBankBytes(0, *file);
    else
        loadFactoryPrograms();
}
