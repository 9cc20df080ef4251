/*
 * Packs a bank image and a program number into one fixed-size byte record and unpacks it again.
 * Both directions share the same offsets, word helpers and checksum, so a layout change reaches
 * both at once. Neither keeps any state between calls.
 */
#include "edge/program_state.h"

#include <cstring>

#include "programs/bank_image.h"

namespace {

constexpr char kMagic[4] = {'V', 'X', 'S', 'T'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kVersionAt = 4;
constexpr std::size_t kProgramAt = 8;
constexpr std::size_t kBankAt = 12;
constexpr std::size_t kSumAt = kBankAt + kBankImageSize;
// The header spells the bank's size out as 9648; should kBankImageSize ever differ, the build
// stops here.
static_assert(kSumAt + 4 == kProgramStateSize);

std::uint32_t fnv1a(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 2166136261u;
    for (std::uint8_t byte : bytes) sum = (sum ^ byte) * 16777619u;
    return sum;
}

void putWord(std::uint8_t* at, std::uint32_t value)
{
    // Shifts make the byte order independent of the machine: 0x12345678 is stored as 78 56 34 12.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t word(const std::uint8_t* at)
{
    // Each byte is widened before its shift, since a plain int could overflow at 24 bits.
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

}  // namespace

std::vector<std::uint8_t> encodeState(std::span<const std::uint8_t> bank, std::int32_t program)
{
    if (bank.size() != kBankImageSize) return {};
    std::vector<std::uint8_t> bytes(kProgramStateSize);
    std::memcpy(bytes.data(), kMagic, 4);
    putWord(bytes.data() + kVersionAt, kVersion);
    putWord(bytes.data() + kProgramAt, static_cast<std::uint32_t>(program));
    std::memcpy(bytes.data() + kBankAt, bank.data(), kBankImageSize);
    // Summed last, once every byte it covers is in place.
    putWord(bytes.data() + kSumAt, fnv1a({bytes.data(), kSumAt}));
    return bytes;
}

std::optional<ProgramState> decodeState(std::span<const std::uint8_t> bytes)
{
    // The size is tested first, because every later read relies on it.
    if (bytes.size() != kProgramStateSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    if (word(bytes.data() + kVersionAt) != kVersion || word(bytes.data() + kSumAt) != fnv1a(bytes.first(kSumAt)))
        return std::nullopt;
    const auto program = static_cast<std::int32_t>(word(bytes.data() + kProgramAt));
    if (!isProgramIndex(program)) return std::nullopt;
    return ProgramState{{bytes.begin() + kBankAt, bytes.begin() + kSumAt}, program};
}
