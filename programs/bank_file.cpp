/*
 * Finds and reads the bank file beside the module and hands out the factory programs in its
 * resources, all through systemServices().
 */
#include "programs/bank_file.h"

#include "platform/system/system_services.h"
#include "programs/bank_image.h"

namespace {
constexpr char kFactoryBankType[] = "Bank";
constexpr int kFactoryBankId = 174;
}  // namespace

std::string bankFilePath()
{
    SystemServices& system = systemServices();
    return bankFileNameFor(system.modulePath(), system.bankNameRule());
}

std::optional<std::vector<std::uint8_t>> readBankFile(const std::string& path)
{
    if (path.empty()) return std::nullopt;
    return systemServices().readFile(path, kBankImageSize);
}

std::span<const std::uint8_t> factoryPrograms()
{
    const std::span<const std::uint8_t> factory = systemServices().moduleResource(kFactoryBankType, kFactoryBankId);
    // Must be exactly 128 records of 72 bytes, 9216 in all; any other size counts as no factory
    // programs.
    if (factory.size() != kFactoryBankSize) return {};
    return factory;
}
