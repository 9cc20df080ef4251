/*
 * Packs the bank image and program number into one fixed-size record and brings them back. On
 * saving, encodeState lays out the fields and seals them with a sum before the file is replaced.
 * On loading, decodeState yields a state only when every check passes; otherwise loadState tries
 * to move the file aside and reports whether its path may be written again.
 */
#include "standalone/state_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

#include "platform/system/posix/file_access.h"
#include "platform/system/posix/settings_location.h"
#include "standalone/standalone_effect.h"

namespace {

constexpr char kMagic[4] = {'V', 'X', 'S', 'T'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kProgramAt = 8;
constexpr std::size_t kBankAt = 12;
// 12 + 9648 = 9660, so the sum fills the last four of the 9664 bytes.
constexpr std::size_t kSumAt = kBankAt + StandaloneEffect::kBankImageSize;
static_assert(kSumAt + 4 == kStateFileSize);

std::uint32_t fnv1a(std::span<const std::uint8_t> bytes)
{
    std::uint32_t sum = 2166136261u;
    for (std::uint8_t byte : bytes) sum = (sum ^ byte) * 16777619u;
    return sum;
}

// Shifting writes the low byte first whatever the machine's own order: 0x12345678 is stored as 78
// 56 34 12.
void putWord(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t word(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

}  // namespace

std::vector<std::uint8_t> encodeState(std::span<const std::uint8_t> bank, std::int32_t program)
{
    std::vector<std::uint8_t> bytes(kStateFileSize);
    std::memcpy(bytes.data(), kMagic, 4);
    putWord(bytes.data() + 4, kVersion);
    putWord(bytes.data() + kProgramAt, static_cast<std::uint32_t>(program));
    // The buffer starts zeroed, so a shorter bank would be followed by zeros and still get a
    // matching sum; saveState therefore checks the length first.
    std::memcpy(bytes.data() + kBankAt, bank.data(), std::min(bank.size(), StandaloneEffect::kBankImageSize));
    putWord(bytes.data() + kSumAt, fnv1a({bytes.data(), kSumAt}));
    return bytes;
}

std::optional<ProgramState> decodeState(std::span<const std::uint8_t> bytes)
{
    // The size test comes first because the fixed offsets below need all 9664 bytes.
    if (bytes.size() != kStateFileSize || std::memcmp(bytes.data(), kMagic, 4) != 0) return std::nullopt;
    if (word(bytes.data() + 4) != kVersion || word(bytes.data() + kSumAt) != fnv1a(bytes.first(kSumAt)))
        return std::nullopt;
    const auto program = static_cast<std::int32_t>(word(bytes.data() + kProgramAt));
    // A matching sum only shows that the bytes are as written; the program must still lie in 0 to
    // 127.
    if (program < 0 || program >= StandaloneEffect::kProgramCount) return std::nullopt;
    return ProgramState{{bytes.begin() + kBankAt, bytes.begin() + kSumAt}, program};
}

std::string defaultStatePath()
{
    // Beside the settings store, in a folder of the program's own.
    const std::string store = userSettingsFilePath();
    return store.empty() ? std::string() : folderOf(store) + "/Vexmora/standalone.state";
}

StateLoad loadState(const std::string& path)
{
    struct stat status {};
    // Only ENOENT counts as a first run. Any other stat failure goes on to the read, so a file
    // that exists but is out of reach is not taken for a missing one.
    if (::stat(path.c_str(), &status) != 0 && errno == ENOENT) return {};
    // Anything larger is not ours; reading a little more than a state shows that.
    if (std::optional<std::vector<std::uint8_t>> bytes = readFileBytes(path, kStateFileSize + 1))
        if (std::optional<ProgramState> state = decodeState(*bytes)) return {std::move(state), {}, true};
    const std::string aside = path + ".damaged";
    if (::rename(path.c_str(), aside.c_str()) == 0)
        return {std::nullopt,
                "Vexmora: the state file " + path + " is damaged; it is kept as " + aside +
                    " and the factory bank is loaded.",
                true};
    // mayReplace is false because the old file still lies at path, where a save would overwrite
    // it.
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
