// The container hosts keep VST 3 states in: written as they write it, read
// back whole, and every damage refused with its reason rather than read past.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/lib/vst3_preset_file.h"

using namespace vsthost;

namespace {

// Writes a small preset with writeVst3Preset, checks bytes at their fixed places and reads it back
// through readVst3Preset. The damage test spoils a fresh copy of one good file per case and looks
// for the expected reason in the error string. Both tests count on one layout: 48 bytes of header,
// the state chunks, then a list of 8 bytes plus 20 for each chunk.
const std::string kClass = "565354333933387665786D6F72610000";

// Low byte first: putWord(b, 40, 0x0102, 8) stores 2 at 40, 1 at 41 and zeros up to 47. The bytes
// must already exist, as nothing here grows the vector.
void putWord(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

TEST(Vst3PresetFile, WritesTheHostsLayoutAndReadsItBack)
{
    const Vst3Preset preset{kClass, {1, 2, 3, 4, 5}, std::vector<std::uint8_t>{9, 8}};
    const std::vector<std::uint8_t> bytes = writeVst3Preset(preset);
    // With 5 and 2 bytes of state the list starts at 55 and its first entry at 63, its offset
    // field at 67; the whole file is 103 bytes.
    ASSERT_EQ(bytes.size(), 48u + 5 + 2 + 8 + 2 * 20);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VST3");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 40), kClass);
    EXPECT_EQ(bytes[40], 48 + 5 + 2) << "the list's offset, little-endian";
    EXPECT_EQ(std::string(bytes.begin() + 55, bytes.begin() + 59), "List");
    EXPECT_EQ(std::string(bytes.begin() + 63, bytes.begin() + 67), "Comp");
    EXPECT_EQ(bytes[67], 48) << "the component's state comes first";

    std::string error;
    const auto read = readVst3Preset(bytes, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->classId, kClass);
    EXPECT_EQ(read->component, preset.component);
    EXPECT_EQ(read->controller, preset.controller);

    const auto alone = readVst3Preset(writeVst3Preset({kClass, {7}, std::nullopt}), error);
    ASSERT_TRUE(alone) << error;
    EXPECT_FALSE(alone->controller) << "no controller chunk written, none read";
}

TEST(Vst3PresetFile, RefusesDamageWithItsReason)
{
    const std::vector<std::uint8_t> good = writeVst3Preset({kClass, {1, 2, 3, 4, 5}, std::vector<std::uint8_t>{9}});
    const std::size_t list = 48 + 5 + 1;
    struct Case {
        const char* reason;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Here the list is at 54 in a file of 102 bytes, so a count of 3 needs 54 + 8 + 60 = 122. The
    // huge values catch sums that wrap: an offset of 2^64 - 3 plus the size of 5 comes to 2, which
    // a plain end check would let through.
    const Case cases[] = {
        {"no \"VST3\" header", [](auto& b) { b[0] = 'X'; }},
        {"no \"VST3\" header", [](auto& b) { b.resize(40); }},
        {"version is 2", [](auto& b) { b[4] = 2; }},
        {"not 32 hex digits", [](auto& b) { b[20] = 'g'; }},
        {"chunk list is missing", [](auto& b) { putWord(b, 40, 0, 8); }},
        {"chunk list is missing", [](auto& b) { putWord(b, 40, ~0ull, 8); }},
        {"chunk list is missing", [list](auto& b) { b[list] = 'l'; }},
        {"runs past the end", [list](auto& b) { putWord(b, list + 4, 3, 4); }},
        {"runs past the end", [list](auto& b) { putWord(b, list + 4, 0xFFFFFFFF, 4); }},
        {"outside the file", [list](auto& b) { putWord(b, list + 8 + 12, 1000, 8); }},
        {"outside the file", [list](auto& b) { putWord(b, list + 8 + 4, ~0ull - 2, 8); }},
        {"no component state", [list](auto& b) { b[list + 8] = 'X'; }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        std::string error;
        EXPECT_FALSE(readVst3Preset(bytes, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}
