// The factory bank built into the module, checked against the published
// program table.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "resources/embedded_resources.h"

namespace {

// One expected program; its twelve floats and a 24-byte name field make up the 72 bytes of a bank
// record.
struct Program {
    std::string name;
    std::array<float, 12> values;
};

// Rows stand in bank order, so the row index is the program number. The values are later compared
// bit for bit, so a literal must round to the very float in the bank.
const Program kTable[] = {
    {"Rombo",
     {0.21495327f, 0.9775701f, 0.38504672f, 0.19626169f, 0.052336447f, 0.80186915f, 0.29345796f, 0.4691589f,
      0.52897197f, 0.2f, 0, 0}},
    {"Beats",
     {0.1682243f, 0.38504672f, 0.69906545f, 0.9f, 0.1f, 0.71214956f, 0.4f, 0.82056075f, 0.27102804f, 0.1f, 1, 0}},
    {"Crazy",
     {0.23551401f, 0.22429906f, 0.8411215f, 0.9f, 0.9327103f, 0.33271027f, 0.07102804f, 0.89345795f, 0.1682243f,
      0.1f, 1, 0}},
    {"Wagons Trail",
     {0.85794395f, 0.34579438f, 0.7869159f, 0.072897196f, 0.85233647f, 0.9028037f, 0.3813084f, 0.7495327f,
      0.21869159f, 0.1f, 0, 0}},
    {"Water Trip",
     {0.26915887f, 0.43738317f, 0.60747665f, 1, 0.057943925f, 0.4f, 0.7626168f, 0.5102804f, 0.34579438f, 0.1f, 0,
      0}},
    {"Drone",
     {0, 0.9869159f, 0.11588785f, 0.022429906f, 0.14579439f, 0.9457944f, 0.38317758f, 0.646729f, 0.48971963f, 0.1f,
      1, 0}},
    {"Under Shore",
     {0.26168224f, 0.4f, 0.39252338f, 0.9813084f, 0.018691588f, 0.41495326f, 0.54766357f, 0.7420561f, 0.36261684f,
      0.1f, 0, 0}},
    {"Future Groove",
     {1, 0.37383178f, 0.75140184f, 0.34205607f, 0.33831775f, 0.07663552f, 0.009345794f, 0.93084115f, 0.19252336f,
      0.1f, 1, 0}},
    {"Space Adventure",
     {0.5046729f, 0.08224299f, 0.6224299f, 0.92523366f, 0, 0.56448597f, 0.4785047f, 0.88785046f, 0.3719626f, 0.1f, 0,
      0}},
};
const Program kInit{"Init", {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f, 0.4f, 0.4f, 0.1f, 0.1f, 0, 1}};
const Program kEmpty{"", {}};

// Programs 0 to 8 come from the table, 9 to 124 are 116 copies of kInit, and 125 to 127 are
// kEmpty, whose record is 72 zero bytes.
const Program& expectedProgram(int index)
{
    if (index < 9) return kTable[index];
    return index < 125 ? kInit : kEmpty;
}

// The record's 72 bytes: the name zero-filled to 24, then the values little-endian.
std::vector<std::uint8_t> recordBytes(const Program& program)
{
    std::vector<std::uint8_t> bytes(72, 0);
    // A name must fit in 24 bytes, since a longer one would run into the values; the zeros already
    // there pad a shorter one.
    std::memcpy(bytes.data(), program.name.data(), program.name.size());
    for (int i = 0; i < 12; ++i) {
        // Value 10 of Beats is 1, with bits 0x3f800000, so offsets 64 to 67 receive 00 00 80 3f.
        const auto bits = std::bit_cast<std::uint32_t>(program.values[i]);
        for (int b = 0; b < 4; ++b) bytes[24 + 4 * i + b] = std::uint8_t(bits >> 8 * b);
    }
    return bytes;
}

TEST(FactoryBank, HoldsTheTableProgramsThenInitCopiesThenEmptyOnes)
{
    const std::span<const std::uint8_t> bank = embeddedResource("Bank", 174);
    // 128 records of 72 bytes. The check is fatal because the slices below would run past the end
    // of a shorter bank.
    ASSERT_EQ(bank.size(), 9216u);
    for (int program = 0; program < 128; ++program) {
        SCOPED_TRACE("program " + std::to_string(program));
        const std::vector<std::uint8_t> actual(bank.begin() + program * 72, bank.begin() + (program + 1) * 72);
        EXPECT_EQ(actual, recordBytes(expectedProgram(program)));
    }
}

// A wrong id, a wrong type and a null type each give an empty span.
TEST(FactoryBank, IsFoundOnlyUnderItsTypeAndId)
{
    EXPECT_TRUE(embeddedResource("Bank", 175).empty());
    EXPECT_TRUE(embeddedResource("Bitmap", 174).empty());
    EXPECT_TRUE(embeddedResource(nullptr, 174).empty());
}

}  // namespace
