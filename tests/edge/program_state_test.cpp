// The state record: its bytes, what it refuses, and an effect's state taken
// out and put back.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "edge/program_state.h"
#include "effect/effect.h"
#include "platform/system/fake/fake_system.h"
#include "programs/bank_image.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Takes the state record apart by hand, then moves whole effects through it. The helpers read and
// write its words lowest byte first without using the encoder, so a change of layout shows up
// here. damagedRecords serves two tests: the decoder must refuse each record, and an effect
// offered one must keep its state. changeState gives the capture and restore tests something other
// than a fresh effect to carry over.
std::uint32_t wordAt(const Bytes& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | bytes.at(at + std::size_t(i));
    return value;
}

// The counterpart of wordAt: 128 is stored as the bytes 128, 0, 0, 0.
void putWordAt(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i) bytes.at(at + i) = std::uint8_t(value >> (8 * i));
}

// The record's sum over every byte before it, formed again after a change.
void resum(Bytes& bytes)
{
    // This is 32-bit FNV-1a: each byte is xored in before the multiplication, which wraps at 32
    // bits. The last four bytes hold the sum itself and are left out.
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) sum = (sum ^ bytes[i]) * 16777619u;
    putWordAt(bytes, bytes.size() - 4, sum);
}

// Steps of 7 run through all 256 byte values before repeating (3, 10, 17 and so on), so a bank
// copied one byte off would not compare equal.
Bytes sampleBank()
{
    Bytes bank(kBankImageSize);
    for (std::size_t i = 0; i < bank.size(); ++i) bank[i] = std::uint8_t(i * 7 + 3);
    return bank;
}

class ProgramStateTest : public ::testing::Test {
protected:
    void SetUp() override { fakeSystem().reset(); }
};

TEST_F(ProgramStateTest, RecordIsMagicVersionProgramBankAndSum)
{
    const Bytes bank = sampleBank();
    const Bytes bytes = encodeState(bank, 77);
    ASSERT_EQ(bytes.size(), kProgramStateSize);
    // Three words of 4 bytes, a bank of 9648 and the sum's 4 make 9664.
    ASSERT_EQ(kProgramStateSize, 9664u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VXST");
    EXPECT_EQ(wordAt(bytes, 4), 1u);
    EXPECT_EQ(wordAt(bytes, 8), 77u);
    EXPECT_TRUE(std::equal(bank.begin(), bank.end(), bytes.begin() + 12));
    // Forming the sum again on an untouched record must change nothing. This proves resum agrees
    // with the encoder, which the damaged records with a fresh sum rely on.
    Bytes resummed = bytes;
    resum(resummed);
    EXPECT_EQ(resummed, bytes);

    const std::optional<ProgramState> state = decodeState(bytes);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->bank, bank);
    EXPECT_EQ(state->program, 77);

    // No record of a bank that is not a whole image.
    EXPECT_TRUE(encodeState(Bytes(kBankImageSize - 1), 0).empty());
    EXPECT_TRUE(encodeState(Bytes(kBankImageSize + 1), 0).empty());
}

// Every way a record can be wrong; those made with a fresh sum show that the
// fields are checked, not only the sum.
std::vector<std::pair<std::string, Bytes>> damagedRecords()
{
    const Bytes whole = encodeState(sampleBank(), 5);
    std::vector<std::pair<std::string, Bytes>> cases;
    // Each case starts from its own copy of the whole record, so the changes do not add up.
    auto add = [&](std::string name, auto change, bool freshSum) {
        Bytes bytes = whole;
        change(bytes);
        if (freshSum) resum(bytes);
        cases.emplace_back(std::move(name), std::move(bytes));
    };
    add("empty", [](Bytes& b) { b.clear(); }, false);
    add("one byte short", [](Bytes& b) { b.pop_back(); }, false);
    add("half", [](Bytes& b) { b.resize(b.size() / 2); }, false);
    add("one byte long", [](Bytes& b) { b.push_back(0); }, false);
    // The bank starts at byte 12, so this flips one bit inside it and only the sum can tell.
    add("a bank byte flipped", [](Bytes& b) { b[12 + 5000] ^= 0x10; }, false);
    add("the sum flipped", [](Bytes& b) { b.back() ^= 1; }, false);
    add("another magic", [](Bytes& b) { b[0] = 'W'; }, true);
    add("version 2", [](Bytes& b) { putWordAt(b, 4, 2); }, true);
    // All bits set is -1 when read as a signed number.
    add("program -1", [](Bytes& b) { putWordAt(b, 8, 0xffffffffu); }, true);
    add("program 128", [](Bytes& b) { putWordAt(b, 8, 128); }, true);
    return cases;
}

TEST_F(ProgramStateTest, DamagedRecordsAreRefused)
{
    for (const auto& [name, bytes] : damagedRecords()) EXPECT_FALSE(decodeState(bytes)) << name;
}

// An effect moved off its fresh state: another program, a value, a learned
// controller and a name.
void changeState(Effect& effect)
{
    // The program is switched first; the value and the name set afterwards are then read back with
    // program 3 selected.
    effect.setProgram(3);
    effect.setParameter(kMix, 0.25f);
    const std::int32_t controller = 21;
    // The record's place in the bank plus the field's offset within it gives the address of the
    // controller number, written as its four bytes in memory.
    effect.writeBankBytes(kMix * kParameterRecordSize + offsetof(ParameterRecord, midiCc),
                          {reinterpret_cast<const std::uint8_t*>(&controller), 4});
    effect.setProgramName("Moved");
}

TEST_F(ProgramStateTest, CaptureHoldsTheBankChunkAndTheProgram)
{
    Effect effect(nullptr);
    changeState(effect);
    const std::optional<ProgramState> state = decodeState(captureProgramState(effect));
    ASSERT_TRUE(state);
    void* chunk = nullptr;
    // The effect's own bank chunk is the yardstick: the captured bank must match it byte for byte.
    ASSERT_EQ(effect.getChunk(&chunk, false), std::int32_t(kBankImageSize));
    EXPECT_EQ(state->bank, Bytes(static_cast<std::uint8_t*>(chunk), static_cast<std::uint8_t*>(chunk) + kBankImageSize));
    EXPECT_EQ(state->program, 3);
}

TEST_F(ProgramStateTest, RestoreBringsBackBankAndProgramByteForByte)
{
    Effect source(nullptr);
    changeState(source);
    const Bytes saved = captureProgramState(source);

    Effect target(nullptr);
    ASSERT_TRUE(restoreProgramState(target, saved));
    // Comparing a second capture covers the whole record at once; the checks after it ask the
    // effect itself.
    EXPECT_EQ(captureProgramState(target), saved);
    EXPECT_EQ(target.getProgram(), 3);
    EXPECT_EQ(target.getParameter(kMix), 0.25f);
    EXPECT_EQ(target.bankImage().parameters[kMix].midiCc, 21);
    char name[kNameTextSize];
    target.getProgramName(name);
    EXPECT_STREQ(name, "Moved");
    EXPECT_TRUE(fakeSystem().messages.empty());
}

TEST_F(ProgramStateTest, RefusedRecordChangesNothing)
{
    Effect effect(nullptr);
    changeState(effect);
    const Bytes before = captureProgramState(effect);
    for (const auto& [name, bytes] : damagedRecords()) {
        EXPECT_FALSE(restoreProgramState(effect, bytes)) << name;
        // Compared after each record, so that one applied in part is caught under its own name.
        EXPECT_EQ(captureProgramState(effect), before) << name;
    }
    EXPECT_TRUE(fakeSystem().messages.empty());
}

}  // namespace
