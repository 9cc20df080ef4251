// Where the bank file lives, and loading the bank at construction.
#include "programs/bank_file.h"

#include "platform/system/system_services.h"
#include "effect/effect.h"
#include "programs/live_image.h"

namespace {
constexpr char kFactoryBankType[] = "Bank";
constexpr int kFactoryBankId = 174;
}  // namespace

std::optional<std::vector<std::uint8_t>> readBankFile(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    return systemServices().readFile(path, kBankImageSize);
}

std::string Effect::bankFilePath() const
{
    SystemServices& system = systemServices();
    return bankFileNameFor(system.modulePath(), system.bankNameRule());
}

void Effect::loadFactoryPrograms()
{
    const std::span<const std::uint8_t> factory = systemServices().moduleResource(kFactoryBankType, kFactoryBankId);
    if (factory.size() != kFactoryBankSize) return;
    writeBankBytes(kProgramsOffset, factory);
}

void Effect::loadBankAtConstruction()
{
    // Even an empty bank file stands in for the factory programs: a short file
    // replaces only the leading bytes it holds.
    if (const auto file = readBankFile(bankFilePath()))
        writeBankBytes(0, *file);
    else
        loadFactoryPrograms();
}
