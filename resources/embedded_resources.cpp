#include "resources/embedded_resources.h"

#include <cstddef>
#include <cstring>

// Defined in the sources generated from the resource files at build time.
extern const std::uint8_t factoryBankBytes[];
extern const std::size_t factoryBankBytesSize;
extern const std::uint8_t skinBackgroundBytes[];
extern const std::size_t skinBackgroundBytesSize;
extern const std::uint8_t skinAboutBytes[];
extern const std::size_t skinAboutBytesSize;
extern const std::uint8_t skinHandleBytes[];
extern const std::size_t skinHandleBytesSize;
extern const std::uint8_t skinSwitchBytes[];
extern const std::size_t skinSwitchBytesSize;
extern const std::uint8_t skinBackgroundLargeBytes[];
extern const std::size_t skinBackgroundLargeBytesSize;
extern const std::uint8_t skinAboutLargeBytes[];
extern const std::size_t skinAboutLargeBytesSize;
extern const std::uint8_t skinHandleLargeBytes[];
extern const std::size_t skinHandleLargeBytesSize;
extern const std::uint8_t skinSwitchLargeBytes[];
extern const std::size_t skinSwitchLargeBytesSize;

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
        // Whole BMP files; the bitmap decoder also takes the bare form the
        // Windows resource compiler stores.
        {"BITMAP", 176, {skinBackgroundBytes, skinBackgroundBytesSize}},
        {"BITMAP", 178, {skinAboutBytes, skinAboutBytesSize}},
        {"BITMAP", 180, {skinHandleBytes, skinHandleBytesSize}},
        {"BITMAP", 201, {skinSwitchBytes, skinSwitchBytesSize}},
        // The same pictures at twice the size.
        {"BITMAP", 1176, {skinBackgroundLargeBytes, skinBackgroundLargeBytesSize}},
        {"BITMAP", 1178, {skinAboutLargeBytes, skinAboutLargeBytesSize}},
        {"BITMAP", 1180, {skinHandleLargeBytes, skinHandleLargeBytesSize}},
        {"BITMAP", 1201, {skinSwitchLargeBytes, skinSwitchLargeBytesSize}},
    };
    if (!type) return {};
    for (const EmbeddedResource& resource : kResources)
        if (resource.id == id && std::strcmp(resource.type, type) == 0) return resource.bytes;
    return {};
}
