#include "vst3/vst2_bank_container.h"

#include <cstring>

namespace vst3plugin {
namespace {

constexpr std::size_t kWrapperFixedSize = 8;  // "VstW", then the length of the rest of its header
constexpr std::uint32_t kLongestWrapper = 64;
constexpr std::size_t kChunkOffset = 160;     // the chunk's bytes, after the container's header
constexpr std::size_t kIdOffset = 16;
constexpr std::size_t kChunkSizeOffset = 156;

std::uint32_t bigEndianAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           std::uint32_t(bytes[at + 3]);
}

bool tagAt(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5])
{
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag, 4) == 0;
}

// The container without a wrapper in front, or an empty span.
std::span<const std::uint8_t> unwrapped(std::span<const std::uint8_t> bytes)
{
    if (!tagAt(bytes, 0, "VstW")) return bytes;
    if (bytes.size() < kWrapperFixedSize) return {};
    const std::uint32_t rest = bigEndianAt(bytes, 4);
    if (rest > kLongestWrapper || bytes.size() < kWrapperFixedSize + rest) return {};
    return bytes.subspan(kWrapperFixedSize + rest);
}

}  // namespace

bool looksLikeVst2Container(std::span<const std::uint8_t> bytes)
{
    return tagAt(bytes, 0, "VstW") || tagAt(bytes, 0, "CcnK");
}

std::optional<std::span<const std::uint8_t>> vst2BankChunk(std::span<const std::uint8_t> bytes,
                                                           std::uint32_t uniqueId, std::size_t chunkSize)
{
    const std::span<const std::uint8_t> container = unwrapped(bytes);
    if (!tagAt(container, 0, "CcnK") || !tagAt(container, 8, "FBCh") || container.size() < kChunkOffset)
        return std::nullopt;
    // The length fields must agree with what is there: nothing cut off, nothing after.
    if (bigEndianAt(container, 4) != container.size() - 8) return std::nullopt;
    if (bigEndianAt(container, kIdOffset) != uniqueId) return std::nullopt;
    if (bigEndianAt(container, kChunkSizeOffset) != chunkSize || container.size() != kChunkOffset + chunkSize)
        return std::nullopt;
    return container.subspan(kChunkOffset, chunkSize);
}

}  // namespace vst3plugin
