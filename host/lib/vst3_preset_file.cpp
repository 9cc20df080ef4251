/*
 * Converts between a preset held in memory and the container's bytes, building or checking the
 * whole container in one vector. The writer lays down a fixed 48-byte header, then the chunks,
 * then the list that locates them, and goes back to fill in the list's offset. The reader takes
 * the opposite path: header, list offset, entries, then the bytes each entry points at. Each range
 * is checked before it is read, because the byte helpers do no bounds checks of their own.
 */
#include "host/lib/vst3_preset_file.h"

#include <algorithm>
#include <cctype>

namespace vsthost {

namespace {

constexpr std::size_t kClassIdAt = 8;
constexpr std::size_t kClassIdSize = 32;
constexpr std::size_t kListOffsetAt = 40;
constexpr std::size_t kHeaderSize = 48;
constexpr std::size_t kEntrySize = 20;
constexpr std::int32_t kVersion = 1;

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller must make sure that at + bytes stays within the vector. The cast to 64 bits comes
// before the shift, since the upper bytes of an 8-byte field would overflow an int.
std::uint64_t get(const std::vector<std::uint8_t>& in, std::size_t at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(in[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

bool tagAt(const std::vector<std::uint8_t>& in, std::size_t at, const char* tag)
{
    return std::equal(tag, tag + 4, in.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::uint8_t> writeVst3Preset(const Vst3Preset& preset)
{
    std::vector<std::uint8_t> out = {'V', 'S', 'T', '3'};
    put(out, kVersion, 4);
    std::string id = preset.classId;
    // Pads a short id with '0' and cuts a long one, so the first chunk starts at byte 48 whatever
    // the caller passed.
    id.resize(kClassIdSize, '0');
    out.insert(out.end(), id.begin(), id.end());
    put(out, 0, 8);  // the list's offset, once known
    struct Entry {
        const char* tag;
        std::uint64_t offset, size;
    };
    std::vector<Entry> entries;
    const auto chunk = [&](const char* tag, const std::vector<std::uint8_t>& bytes) {
        entries.push_back({tag, out.size(), bytes.size()});
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    chunk("Comp", preset.component);
    // An empty but present controller state still gets an entry of size 0, so it reads back as
    // present, not as none.
    if (preset.controller) chunk("Cont", *preset.controller);
    const std::uint64_t listAt = out.size();
    // With a 10-byte component and a 5-byte controller state, the list starts at 48 + 10 + 5 = 63.
    for (int i = 0; i < 8; ++i) out[kListOffsetAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(listAt >> (8 * i));
    out.insert(out.end(), {'L', 'i', 's', 't'});
    put(out, entries.size(), 4);
    for (const Entry& entry : entries) {
        out.insert(out.end(), entry.tag, entry.tag + 4);
        put(out, entry.offset, 8);
        put(out, entry.size, 8);
    }
    return out;
}

std::optional<Vst3Preset> readVst3Preset(const std::vector<std::uint8_t>& bytes, std::string& error)
{
    if (bytes.size() < kHeaderSize || !tagAt(bytes, 0, "VST3")) {
        error = "it is no VST 3 preset (no \"VST3\" header)";
        return std::nullopt;
    }
    if (static_cast<std::int32_t>(get(bytes, 4, 4)) != kVersion) {
        error = "its version is " + std::to_string(static_cast<std::int32_t>(get(bytes, 4, 4))) + ", not 1";
        return std::nullopt;
    }
    Vst3Preset preset;
    preset.classId = std::string(reinterpret_cast<const char*>(bytes.data()) + kClassIdAt, kClassIdSize);
    if (!std::all_of(preset.classId.begin(), preset.classId.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        error = "its class id is not 32 hex digits";
        return std::nullopt;
    }
    for (char& c : preset.classId) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::uint64_t listAt = get(bytes, kListOffsetAt, 8);
    // The size is at least 48 here, so subtracting 8 cannot wrap; those 8 bytes are the tag and
    // the count.
    if (listAt < kHeaderSize || listAt > bytes.size() - 8 || !tagAt(bytes, static_cast<std::size_t>(listAt), "List")) {
        error = "its chunk list is missing";
        return std::nullopt;
    }
    const std::uint64_t count = get(bytes, static_cast<std::size_t>(listAt) + 4, 4);
    const std::uint64_t entriesAt = listAt + 8;
    // Dividing avoids an overflowing product: with 40 bytes left after the count, at most 2
    // entries pass.
    if (count > (bytes.size() - entriesAt) / kEntrySize) {
        error = "its chunk list runs past the end";
        return std::nullopt;
    }
    bool haveComponent = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(entriesAt + i * kEntrySize);
        const std::uint64_t offset = get(bytes, at + 4, 8);
        const std::uint64_t size = get(bytes, at + 12, 8);
        // The offset is tested first, so the subtraction cannot wrap. Chunks with other tags must
        // pass too.
        if (offset > bytes.size() || size > bytes.size() - offset) {
            error = "a chunk lies outside the file";
            return std::nullopt;
        }
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(offset);
        std::vector<std::uint8_t> data(first, first + static_cast<std::ptrdiff_t>(size));
        // Where a tag repeats, the first chunk wins.
        if (tagAt(bytes, at, "Comp") && !haveComponent) {
            preset.component = std::move(data);
            haveComponent = true;
        } else if (tagAt(bytes, at, "Cont") && !preset.controller) {
            preset.controller = std::move(data);
        }
    }
    if (!haveComponent) {
        error = "it holds no component state (\"Comp\" chunk)";
        return std::nullopt;
    }
    return preset;
}

}  // namespace vsthost
