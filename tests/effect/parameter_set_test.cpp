// The twelve parameters: storing, clamping, caches, names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "effect/effect.h"
#include "platform/system/fake/fake_system.h"
#include "tests/support/effect_test_peer.h"

namespace {

// Writes parameters to a bare effect and checks the result through several views: getParameter(),
// the bank image and the cached powers that the test peer exposes. An index from 0 to 11 stores a
// clamped value in the current program and refreshes the power derived from it, if there is one.
// Control indices must leave the bank and those caches alone. Questions to the user go to a fake
// system shared by the tests, which is why it is reset before each of them.
class ParameterSetTest : public ::testing::Test {
protected:
    // The effect member is constructed before SetUp() runs, so this reset comes after its
    // construction.
    void SetUp() override { fakeSystem().reset(); }
    Effect effect{nullptr};
};

// NaN makes every ordered comparison false, so a carelessly written clamp would let it through;
// the table expects it to be stored as 0.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_F(ParameterSetTest, StoresClampsAndRefreshesCaches)
{
    const struct {
        std::int32_t index;
        float sent, stored;
    } cases[] = {
        {kMix, 1.5f, 1.0f},  {kMix, -0.2f, 0.0f},  {kMix, kNaN, 0.0f},     {kMix, 0.25f, 0.25f},
        {kRate, 2.0f, 1.0f}, {kTuning, 0.5f, 0.5f}, {kFeedback, 0.5f, 0.5f}, {kRandom, 0.5f, 0.5f},
        {kGating, -std::numeric_limits<float>::infinity(), 0.0f},
    };
    for (const auto& c : cases) {
        effect.setParameter(c.index, c.sent);
        EXPECT_EQ(effect.getParameter(c.index), c.stored) << c.index << " <- " << c.sent;
        EXPECT_EQ(effect.bankImage().programs[0].values[c.index], c.stored);
    }
    // Caches come from the stored value, not the sent one: Rate was sent 2 and stored as 1, so its
    // cube is 1 and not 8.
    EXPECT_EQ(EffectTestPeer::rateCubed(effect), 1.0f);
    EXPECT_EQ(EffectTestPeer::tuningCubed(effect), 0.125f);
    EXPECT_EQ(EffectTestPeer::feedbackSquared(effect), 0.25f);
    EXPECT_EQ(EffectTestPeer::randomSquared(effect), 0.25f);
}

TEST_F(ParameterSetTest, CacheIsThePowerFormedInDoublePrecision)
{
    effect.setParameter(kTuning, 0.3f);
    // Rounded to float once, at the end. Products formed in float would round at every step and
    // could miss this exact comparison by the last bit.
    EXPECT_EQ(EffectTestPeer::tuningCubed(effect), float(double(0.3f) * double(0.3f) * double(0.3f)));
    effect.setParameter(kRandom, 0.7f);
    EXPECT_EQ(EffectTestPeer::randomSquared(effect), float(double(0.7f) * double(0.7f)));
}

TEST_F(ParameterSetTest, ControlIndicesStoreNothingButAutoGlide)
{
    const BankImage before = effect.bankImage();
    const float caches[] = {EffectTestPeer::tuningCubed(effect), EffectTestPeer::rateCubed(effect),
                            EffectTestPeer::randomSquared(effect), EffectTestPeer::feedbackSquared(effect)};
    effect.setParameter(kAutoGlideIndex, 1.0f);
    EXPECT_EQ(EffectTestPeer::autoGlide(effect), 1.0f);
    effect.setParameter(kAutoGlideIndex, 7.5f);
    EXPECT_EQ(EffectTestPeer::autoGlide(effect), 7.5f) << "stored unchanged, not clamped";
    for (std::int32_t index : {-1, 12, 14, 16, 25, 26, 1000}) effect.setParameter(index, index == 25 ? 2.0f : 0.7f);
    // Compares the whole image byte for byte, so a stray write to any program or record shows, not
    // just one to the current program.
    EXPECT_EQ(std::memcmp(&before, &effect.bankImage(), sizeof before), 0);
    const float after[] = {EffectTestPeer::tuningCubed(effect), EffectTestPeer::rateCubed(effect),
                           EffectTestPeer::randomSquared(effect), EffectTestPeer::feedbackSquared(effect)};
    EXPECT_EQ(std::memcmp(caches, after, sizeof caches), 0);
    // Reading outside 0 to 11 gives 0, even for indices that were sent 0.7 or 2.0 just above.
    for (std::int32_t index : {-1, 12, 13, 25, 99}) EXPECT_EQ(effect.getParameter(index), 0.0f) << index;
}

TEST_F(ParameterSetTest, NothingHappensWhileTheEngineIsBusy)
{
    const BankImage before = effect.bankImage();
    EffectTestPeer::setBusy(effect, true);
    effect.setParameter(kTuning, 0.9f);
    effect.setParameter(kAutoGlideIndex, 1.0f);
    // The yes is queued so that a command that got through would find its question answered and go
    // on to change things.
    fakeSystem().answers.push_back(MessageAnswer::yes);
    effect.setParameter(kCommandIndex, 2.0f);  // "MidiForget" would ask first
    // The flag is cleared before the checks, which shows that the refused calls were dropped and
    // not put off until the engine was free.
    EffectTestPeer::setBusy(effect, false);
    EXPECT_EQ(std::memcmp(&before, &effect.bankImage(), sizeof before), 0);
    EXPECT_EQ(EffectTestPeer::autoGlide(effect), 0.0f);
    EXPECT_TRUE(fakeSystem().messages.empty()) << "the command handler is not reached";
}

TEST_F(ParameterSetTest, NamesAndDefaults)
{
    // The blanks after "Random" and "Mix" belong to the stored names and are compared too.
    const char* names[kNumParameters] = {"Tuning", "Rate",     "Random ", "Mix  ", "Timbre", "Stereo",
                                         "Delay",  "Feedback", "Volume",  "Dry",   "Fix",    "Gating"};
    const float defaults[kNumParameters] = {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f, 0.4f, 0.4f, 0.1f, 0.1f, 0.0f, 1.0f};
    for (std::int32_t i = 0; i < kNumParameters; ++i) {
        char text[64];
        effect.getParameterName(i, text);
        EXPECT_EQ(std::string(text), names[i]);
        const ParameterRecord& record = effect.bankImage().parameters[i];
        EXPECT_EQ(record.value, defaults[i]);
        EXPECT_EQ(record.perProgram, 1);
        EXPECT_EQ(record.unclamped, 0);
        EXPECT_EQ(record.registryDefault, 0);
        EXPECT_EQ(record.midiCc, 0);
        // Starts at the terminator and runs to the end of the field: for "Rate" from byte 4, so no
        // leftover bytes follow a short name.
        for (std::size_t b = std::strlen(names[i]); b < kNameSize; ++b) EXPECT_EQ(record.name[b], 0);
    }
}

TEST_F(ParameterSetTest, ProgramChangeShowsTheNewProgramsValues)
{
    // Written to program 0, the one current at the start. Using 0.125 here and 0.75 in program 3
    // shows that each keeps its own value and that switching back brings the old one up again.
    effect.setParameter(kDelay, 0.125f);
    effect.setProgram(3);
    effect.setParameter(kDelay, 0.75f);
    EXPECT_EQ(effect.getParameter(kDelay), 0.75f);
    effect.setProgram(0);
    EXPECT_EQ(effect.getParameter(kDelay), 0.125f);
}

}  // namespace
