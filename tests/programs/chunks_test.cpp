// Program and bank chunks: which sizes load, what they replace, and what the
// editor and the user are told.
#include <cstring>

#include "presets_fixture.h"

namespace {

// Hands chunks to setChunk and compares the whole image with a copy patched the same way, so bytes
// that must stay are checked along with those that must change. A program chunk may have any size
// from 0 to 72 and replaces that many leading bytes of the current program; a bank chunk must have
// exactly 9648. What the editor was told is read from news, where take() hands over what has
// gathered since the last call. These are the two summaries that occur.
constexpr char kReapplied[] = "all parameters, program shown, names, learn views";
// What remains when a program chunk is refused; a refused bank chunk still gives the longer
// summary.
constexpr char kUntouched[] = "learn views";

class ChunksTest : public PresetsTest {};

TEST_F(ChunksTest, ProgramChunkSizes)
{
    // The record the host hands in; its last value shares its high byte with
    // nothing in the target, so a chunk that stops inside it shows.
    ProgramRecord chunk{};
    std::strcpy(chunk.name, "Chunk Program");
    for (int i = 0; i < kNumParameters; ++i) chunk.values[i] = 0.05f * float(i + 1);
    // With 71 bytes on a little-endian machine the three low bytes 9A 99 19 arrive and the old
    // high byte 3E stays. The value becomes 0x3E19999A, about 0.15, neither the old 0.25 nor the
    // new 0.6.
    chunk.values[kGating] = 0.6f;  // bits 0x3F19999A

    // 0 copies nothing yet counts as loaded, 24 covers just the name, 71 stops inside the last
    // value, and 73 is one byte too many.
    const struct {
        std::int32_t size;
        bool loads;
    } cases[] = {{-1, false}, {0, true}, {24, true}, {71, true}, {72, true}, {73, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        fakeSystem().messages.clear();
        auto effect = makeEffect();
        // A program other than 0, so that a chunk written to the wrong record is noticed.
        effect->setProgram(5);
        effect->setParameter(kGating, 0.25f);  // bits 0x3E800000
        BankImage expected = effect->bankImage();
        if (c.loads) std::memcpy(&expected.programs[5], &chunk, std::size_t(c.size));
        // Empties the news gathered during the preparation, so the next take() reports the chunk
        // alone.
        effect->news.take();

        // The answer is 1 for a refused chunk too; a refusal shows in the message and in the
        // unchanged image.
        EXPECT_EQ(effect->setChunk(&chunk, c.size, true), 1);

        EXPECT_EQ(firstDifference(effect->bankImage(), expected), -1);
        EXPECT_EQ(effect->getProgram(), 5);
        EXPECT_EQ(effect->news.take(), c.loads ? kReapplied : kUntouched);
        if (c.loads) {
            EXPECT_TRUE(shownMessages().empty());
            // From 24 bytes on the name has been replaced; the empty chunk leaves the old one.
            EXPECT_EQ(effect->news.entry(5), c.size >= 24 ? "6 Chunk Program" : "6 Factory 5");
        } else {
            EXPECT_EQ(shownMessages(), std::vector{error("Can't load preset, wrong file size!")});
        }
    }
}

TEST_F(ChunksTest, BankChunkSizes)
{
    const BankImage chunk = distinctImage();
    const struct {
        std::int32_t size;
        bool loads;
    } cases[] = {{9647, false}, {9648, true}, {9649, false}, {-1, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        fakeSystem().messages.clear();
        auto effect = makeEffect();
        // Loading a bank must not move the selection, which a current program of 0 could not show.
        effect->setProgram(3);
        const BankImage expected = c.loads ? chunk : effect->bankImage();
        effect->news.take();

        // A buffer larger than any size tried, so that a wrong size is refused
        // for its own sake.
        std::vector<std::uint8_t> buffer = bytesOf(chunk);
        buffer.resize(2 * kBankImageSize);
        EXPECT_EQ(effect->setChunk(buffer.data(), c.size, false), 1);

        EXPECT_EQ(firstDifference(effect->bankImage(), expected), -1);
        EXPECT_EQ(effect->getProgram(), 3);
        // Refused or not, the current program is applied again and the menu rewritten.
        EXPECT_EQ(effect->news.take(), kReapplied);
        EXPECT_EQ(effect->news.entry(0), c.loads ? "1 Program 0" : "1 Factory 0");
        if (c.loads)
            EXPECT_TRUE(shownMessages().empty());
        else
            EXPECT_EQ(shownMessages(), std::vector{error("Can't load bank, wrong file size!")});
    }
}

// Both sizes would be right for real data, so it is the null pointer that is refused, with the
// wrong-size message. The empty program chunk has nothing to read and passes without a message.
TEST_F(ChunksTest, NullChunkDataIsRefusedUnlessEmpty)
{
    auto effect = makeEffect();
    const BankImage before = effect->bankImage();
    effect->setChunk(nullptr, 72, true);
    effect->setChunk(nullptr, std::int32_t(kBankImageSize), false);
    effect->setChunk(nullptr, 0, true);
    EXPECT_EQ(firstDifference(effect->bankImage(), before), -1);
    EXPECT_EQ(shownMessages(), (std::vector{error("Can't load preset, wrong file size!"),
                                            error("Can't load bank, wrong file size!")}));
}

TEST_F(ChunksTest, BankChunkMovesEverythingToAFreshInstance)
{
    auto source = makeEffect();
    loadBank(*source, distinctImage());
    source->setProgram(7);
    source->setParameter(kMix, 0.125f);
    char name[] = "Renamed";
    source->setProgramName(name);
    // The loaded image marks this parameter as not per program, so its value belongs in the
    // parameter record and has to travel in the head of the chunk.
    source->setParameter(kFix, 0.75f);  // global in the loaded head

    void* data = nullptr;
    const std::int32_t size = source->getChunk(&data, false);
    ASSERT_EQ(size, std::int32_t(kBankImageSize));
    BankImage saved;
    // The chunk lies in memory of the source effect; the copy keeps it independent of that
    // instance, as a host's saved project would be.
    std::memcpy(&saved, data, sizeof saved);

    auto fresh = makeEffect();
    fresh->setChunk(&saved, size, false);
    EXPECT_EQ(firstDifference(fresh->bankImage(), saved), -1);
    EXPECT_EQ(fresh->bankImage().parameters[kFix].perProgram, 0);
    EXPECT_EQ(fresh->bankImage().parameters[kFix].value, 0.75f);
    EXPECT_EQ(fresh->bankImage().parameters[kDry].midiCc, 29);
    char text[kNameTextSize];
    fresh->getParameterName(kDry, text);
    EXPECT_STREQ(text, "Param 9");
    EXPECT_EQ(fresh->news.entry(7), "8 Renamed");
}

TEST_F(ChunksTest, GetChunkHandsOutTheImageAsItWasAtTheCall)
{
    auto effect = makeEffect();
    loadBank(*effect, distinctImage());
    effect->setProgram(5);
    void* data = nullptr;
    ASSERT_EQ(effect->getChunk(&data, true), 72);
    EXPECT_EQ(std::memcmp(data, &effect->bankImage().programs[5], 72), 0);
    // A copy by value, against which the handed-out bytes are compared after the next change.
    const ProgramRecord program = *static_cast<const ProgramRecord*>(data);
    effect->setParameter(kMix, 0.5f);
    EXPECT_EQ(std::memcmp(data, &program, 72), 0) << "a later change stays out of the chunk";

    ASSERT_EQ(effect->getChunk(&data, false), 9648);
    EXPECT_NE(data, &effect->bankImage());
    EXPECT_EQ(firstDifference(*static_cast<const BankImage*>(data), effect->bankImage()), -1);
    effect->setParameter(kMix, 0.25f);
    // Mix was 0.5 when the chunk was taken, so the later 0.25 must not appear here.
    EXPECT_EQ(static_cast<const BankImage*>(data)->programs[5].values[kMix], 0.5f);
}

TEST_F(ChunksTest, UnterminatedNamesAreReadWithinTheirFields)
{
    // Every byte behind the names is non-zero, so a reader that runs past a
    // field picks up something.
    BankImage image = distinctImage();
    std::memset(image.parameters[kMix].name, 'M', kNameSize);
    image.parameters[kTimbre].unclamped = 'U';
    image.parameters[kTimbre].perProgram = 'P';
    std::memset(image.programs[1].name, 'N', kNameSize);
    // The values follow the name directly, so a reader running on would append four 'A' characters
    // (0x41) to the entry.
    std::memset(&image.programs[1].values[0], 0x41, sizeof(float));
    std::memset(image.programs[kNumPrograms - 1].name, 'L', kNameSize);

    auto effect = makeEffect();
    loadBank(*effect, image);
    EXPECT_EQ(effect->news.entry(1), "2 " + std::string(kNameSize, 'N'));
    EXPECT_EQ(effect->news.entry(127), "128 " + std::string(kNameSize, 'L'));
    // The extra eight bytes leave room for an answer that is too long to show up in the
    // comparison.
    char text[kNameTextSize + 8];
    effect->getParameterName(kMix, text);
    EXPECT_EQ(std::string(text), std::string(kNameSize, 'M'));

    answer({MessageAnswer::yes});
    effect->setParameter(kCommandIndex, 1.0f);  // "Default" names the values after the parameters
    EXPECT_EQ(fakeSystem().settings.count("Software\\Orbanel\\Vexmora|MidiCC-" + std::string(kNameSize, 'M')), 1u);
}

}  // namespace
