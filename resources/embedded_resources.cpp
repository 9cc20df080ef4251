#include "resources/embedded_resources.h"

#include <cstddef>
#include <cstring>

// Defined in the source generated from factory_bank.bnk at build time.
extern const std::uint8_t factoryBankBytes[];
extern const std::size_t factoryBankBytesSize;

namespace {
struct EmbeddedResource {
    const char* type;
    int id;
    std::span<const std::uint8_t> bytes;
};
}  // namespace

std::span<const std::uint8_t> embeddedResource(const char* type, int id)
{
    // The same type names and ids as the Windows module's resources.
    static const EmbeddedResource kResources[] = {
        {"Bank", 174, {factoryBankBytes, factoryBankBytesSize}},
    };
    if (!type) return {};
    for (const EmbeddedResource& resource : kResources)
        if (resource.id == id && std::strcmp(resource.type, type) == 0) return resource.bytes;
    return {};
}
