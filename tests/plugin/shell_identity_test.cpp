// What a host reads from the effect through the binary interface.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/system/fake/fake_system.h"
#include "tests/support/effect_test_peer.h"
#include "tests/support/event_list.h"
#include "plugin/effect_plugin.h"
#include "tests/support/recording_host.h"

namespace {

// Drives the effect as a host does, through the function pointers of its AEffect and the opcodes
// of the dispatcher. Where the interface shows too little, a test casts the object pointer back to
// EffectPlugin and reads the core through EffectTestPeer. SetUp resets the fake machine and the
// host record, so the calls and messages a test counts come from its own effect. The fixture keeps
// just the AEffect and gives the effect up through effClose in TearDown.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both resets come before construction, which already calls the host: a later reset would
        // drop the audioMasterUpdateDisplay call that one test counts.
        fakeSystem().reset();
        RecordingHost::reset();
        effect = (new EffectPlugin(RecordingHost::callback))->getAeffect();
    }
    void TearDown() override
    {
        // The pointer is still null if SetUp stopped before the effect was built.
        if (effect) dispatch(effClose);
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }

    std::string text(VstInt32 opcode, VstInt32 index = 0)
    {
        char buffer[256];
        // The non-zero fill keeps a call that writes nothing from passing for one that answers an
        // empty string.
        std::memset(buffer, 0x7F, sizeof buffer);
        dispatch(opcode, index, 0, buffer);
        return buffer;
    }

    AEffect* effect = nullptr;
};

TEST_F(ShellTest, AnnouncesItsIdentityAndInputOutput)
{
    EXPECT_EQ(effect->magic, kEffectMagic);
    EXPECT_EQ(text(effGetEffectName), "Vexmora");
    EXPECT_EQ(text(effGetProductString), "Vexmora");
    EXPECT_EQ(text(effGetVendorString), "Orbanel");
    EXPECT_EQ(dispatch(effGetVendorVersion), 1);
    EXPECT_EQ(dispatch(effGetVstVersion), 2300);
    EXPECT_EQ(effect->uniqueID, 0x33393338);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numPrograms, 128);
    EXPECT_EQ(effect->numParams, 12);
    EXPECT_EQ(effect->initialDelay, 0);
    // Compared as a whole, so a flag too many fails just as a missing one does.
    EXPECT_EQ(effect->flags,
              effFlagsHasEditor | effFlagsHasVu | effFlagsCanMono | effFlagsCanReplacing | effFlagsProgramChunks);
    EXPECT_NE(effect->processReplacing, nullptr);
    // There is no double-precision entry, in step with the flags above, which lack
    // effFlagsCanDoubleReplacing.
    EXPECT_EQ(effect->processDoubleReplacing, nullptr);
    EXPECT_EQ(dispatch(effGetPlugCategory), 0);
    EXPECT_EQ(dispatch(effCanBeAutomated, 3), 1);
}

// A changed capital or a trailing blank is enough to turn the answer into -1, the interface's
// plain no, as opposed to 0 for "don't know".
TEST_F(ShellTest, CanDoComparesExactly)
{
    const struct {
        const char* text;
        VstIntPtr answer;
    } cases[] = {
        {"receiveVstEvents", 1},   {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", -1},
        {"sendVstEvents", -1},     {"ReceiveVstEvents", -1},   {"receiveVstEvents ", -1},
        {"receivevstmidievent", -1}, {"", -1},                 {"bypass", -1},
    };
    for (const auto& c : cases) {
        // The dispatcher takes a void*, to which a const char* does not convert, so the text
        // travels in a writable copy.
        char buffer[64];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(dispatch(effCanDo, 0, 0, buffer), c.answer) << '"' << c.text << '"';
    }
}

TEST_F(ShellTest, DescribesTwoStereoOutputPinsAndNoOther)
{
    for (VstInt32 pin : {0, 1}) {
        VstPinProperties properties;
        // The fill makes visible which bytes the effect leaves alone.
        std::memset(&properties, 0xAB, sizeof properties);
        EXPECT_EQ(dispatch(effGetOutputProperties, pin, 0, &properties), 1);
        EXPECT_STREQ(properties.label, pin == 0 ? "Vexmora 1" : "Vexmora 2");
        EXPECT_EQ(properties.flags, kVstPinIsActive | kVstPinIsStereo);
        EXPECT_EQ(properties.arrangementType, VstInt32(0xABABABAB)) << "fields beyond label and flags stay";
    }
    for (VstInt32 opcode : {effGetOutputProperties, effGetInputProperties}) {
        VstPinProperties properties, untouched;
        std::memset(&properties, 0xAB, sizeof properties);
        untouched = properties;
        // Outputs 0 and 1 are described, so 2 is the first index out of range; for inputs even pin
        // 0 is refused. A refusal answers 0 and writes nothing.
        EXPECT_EQ(dispatch(opcode, opcode == effGetOutputProperties ? 2 : 0, 0, &properties), 0);
        EXPECT_EQ(std::memcmp(&properties, &untouched, sizeof properties), 0);
    }
}

TEST_F(ShellTest, ConstructionLeavesProgramZeroApplied)
{
    EXPECT_EQ(dispatch(effGetProgram), 0);
    auto& plugin = *static_cast<EffectPlugin*>(effect->object);
    const ProgramRecord& program = plugin.core().bankImage().programs[0];
    // The product is formed in double and rounded to float once. Multiplying in float would round
    // at each step and could miss the core's cached value in the last bit, which the exact
    // comparisons below would report.
    auto cube = [](float v) { return float(double(v) * v * v); };
    auto square = [](float v) { return float(double(v) * v); };
    EXPECT_EQ(EffectTestPeer::tuningCubed(plugin.core()), cube(program.values[kTuning]));
    EXPECT_EQ(EffectTestPeer::rateCubed(plugin.core()), cube(program.values[kRate]));
    EXPECT_EQ(EffectTestPeer::randomSquared(plugin.core()), square(program.values[kRandom]));
    EXPECT_EQ(EffectTestPeer::feedbackSquared(plugin.core()), square(program.values[kFeedback]));
    for (VstInt32 i = 0; i < kNumParameters; ++i) EXPECT_EQ(effect->getParameter(effect, i), program.values[i]);
    EXPECT_GE(RecordingHost::count(audioMasterUpdateDisplay), 1);
}

TEST_F(ShellTest, ResumeAsksForMidiAndSuspendDoesNothing)
{
    // Construction has already called the host, so the record is emptied to leave what resume and
    // suspend add.
    RecordingHost::calls().clear();
    dispatch(effMainsChanged, 0, 1);
    ASSERT_EQ(RecordingHost::count(audioMasterWantMidi), 1);
    EXPECT_EQ(RecordingHost::calls().back().value, 1);
    dispatch(effMainsChanged, 0, 0);
    // Still one call in total: suspend added none, and resume made none besides the request for
    // MIDI.
    EXPECT_EQ(RecordingHost::calls().size(), 1u);
}

TEST_F(ShellTest, AShutEffectTakesEventsButAsksForNoMidi)
{
    // The core stays shut when its engine's memory could not be had (its own
    // tests make each allocation fail); the module answers as before.
    auto& plugin = *static_cast<EffectPlugin*>(effect->object);
    // Holding the core busy gives the test a shut core without making an allocation fail.
    EffectTestPeer::setBusy(plugin.core(), true);
    EventList none;
    EXPECT_EQ(dispatch(effProcessEvents, 0, 0, none.events()), 1);
    RecordingHost::calls().clear();
    dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(RecordingHost::count(audioMasterWantMidi), 0) << "resume is shut out";
    // Opened again before TearDown sends effClose.
    EffectTestPeer::setBusy(plugin.core(), false);
}

TEST_F(ShellTest, SampleRateAndBlockSizeAreOnlyRecorded)
{
    auto& plugin = *static_cast<EffectPlugin*>(effect->object);
    // Read before and after, so that a rate or block size that disturbed the parameters would
    // show.
    const float before = effect->getParameter(effect, kMix);
    dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(effSetBlockSize, 0, 256);
    EXPECT_EQ(plugin.getSampleRate(), 48000.0f);
    EXPECT_EQ(plugin.getBlockSize(), 256);
    EXPECT_EQ(effect->getParameter(effect, kMix), before);
}

TEST_F(ShellTest, TextsNeverExceedTheInterfaceLimits)
{
    // A loaded bank can hold a 24-character name without a terminator.
    BankImage image = static_cast<EffectPlugin*>(effect->object)->core().bankImage();
    std::memset(image.parameters[2].name, 'N', kNameSize);
    std::memset(image.programs[0].name, 'P', kNameSize);
    image.parameters[2].unclamped = 1;
    // Written out in full this value needs more than eight characters, so the display has to cut
    // it.
    image.programs[0].values[2] = -123456.78f;
    dispatch(effSetChunk, 0, VstIntPtr(sizeof image), &image);

    char buffer[64];
    std::memset(buffer, 0x7F, sizeof buffer);
    dispatch(effGetParamName, 2, 0, buffer);
    EXPECT_STREQ(buffer, "NNNNNNNN");
    // Eight characters and the terminator fill bytes 0 to 8; byte 9 must still hold the fill.
    EXPECT_EQ(buffer[9], 0x7F);
    std::memset(buffer, 0x7F, sizeof buffer);
    dispatch(effGetProgramName, 0, 0, buffer);
    EXPECT_EQ(std::string(buffer), std::string(24, 'P'));
    // Here 24 characters and the terminator take bytes 0 to 24, so byte 25 is the first that must
    // stay.
    EXPECT_EQ(buffer[25], 0x7F);
    std::memset(buffer, 0x7F, sizeof buffer);
    dispatch(effGetParamDisplay, 2, 0, buffer);
    EXPECT_LE(std::strlen(buffer), 8u);
}

TEST_F(ShellTest, LabelIsABlankAndDisplayAtMostEightCharacters)
{
    auto& plugin = *static_cast<EffectPlugin*>(effect->object);
    char text[64];
    for (VstInt32 i = 0; i < kNumParameters; ++i) {
        plugin.getParameterLabel(i, text);
        EXPECT_STREQ(text, " ") << i;
    }
    // Six decimals are written and the text is cut at eight characters: 27 would be "27.000000"
    // and loses its last zero. 9.9999999f is already 10 as a float. 12345678 just fits with
    // neither point nor decimals, and values too large for eight characters read "Huge!".
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.3f, "0.300000"},  {1.0f, "1.000000"},  {0.0f, "0.000000"},  {27.0f, "27.00000"}, {-0.5f, "-0.50000"},
        {9.9999999f, "10.00000"}, {12345678.0f, "12345678"}, {-1234567.0f, "-1234567"}, {1e20f, "Huge!"},
        {std::numeric_limits<float>::max(), "Huge!"},
    };
    for (const auto& c : cases) {
        AudioEffect::float2string(c.value, text, kVstMaxParamStrLen);
        EXPECT_STREQ(text, c.text) << c.value;
    }
    // For NaN and infinity only the length is fixed, not the wording.
    AudioEffect::float2string(std::numeric_limits<float>::quiet_NaN(), text, kVstMaxParamStrLen);
    EXPECT_LE(std::strlen(text), 8u);
    AudioEffect::float2string(std::numeric_limits<float>::infinity(), text, kVstMaxParamStrLen);
    EXPECT_LE(std::strlen(text), 8u);
    plugin.setParameter(kTimbre, 0.25f);
    plugin.getParameterDisplay(kTimbre, text);
    EXPECT_STREQ(text, "0.250000");
}

TEST_F(ShellTest, ChunkSizesBeyondThirtyTwoBitsAreRefused)
{
    // A 64-bit host passes the size pointer-wide: its low half alone would
    // be the size of the chunk the effect handed out, which loads.
    static_assert(sizeof(VstIntPtr) == 8, "the tests run as a 64-bit program");
    constexpr VstIntPtr kHighBit = VstIntPtr(1) << 32;
    const std::string name = text(effGetProgramName);
    // A preset chunk starts with the program record itself, while a bank chunk has the parameter
    // records first, hence the different offsets of the same name.
    const struct {
        VstInt32 isPreset;
        std::size_t nameAt;  // program 0's name in the chunk
        const char* refusal;
    } cases[] = {{1, offsetof(ProgramRecord, name), "Can't load preset, wrong file size!"},
                 {0, offsetof(BankImage, programs) + offsetof(ProgramRecord, name), "Can't load bank, wrong file size!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal);
        void* data = nullptr;
        const VstIntPtr size = dispatch(effGetChunk, c.isPreset, 0, &data);
        ASSERT_GT(size, 0);
        std::vector<char> chunk(static_cast<const char*>(data), static_cast<const char*>(data) + size);
        // The copy gets another name, so a chunk that loaded after all would show in
        // effGetProgramName.
        std::strcpy(chunk.data() + c.nameAt, "Cut Short");
        fakeSystem().messages.clear();
        // For a 72-byte preset this passes 0x100000048, whose low 32 bits are 72 again. The size
        // must therefore be checked before it is narrowed.
        dispatch(effSetChunk, c.isPreset, kHighBit + size, chunk.data());
        EXPECT_EQ(text(effGetProgramName), name);
        ASSERT_EQ(fakeSystem().messages.size(), 1u);
        EXPECT_EQ(fakeSystem().messages[0].text, c.refusal);
    }
}

// The first call has the index and value of a wheel message and fails for want of an open editor;
// the other two each get one of them wrong.
TEST_F(ShellTest, WheelOfAClosedEditorIsNotTaken)
{
    // The wheel reaching an open editor's controls is an editor test; with
    // the window closed there is no view to take it.
    constexpr VstInt32 kStCA = 0x73744341, kWhee = 0x57686565;
    EXPECT_EQ(dispatch(effVendorSpecific, kStCA, kWhee, nullptr, 1.0f), 0);
    EXPECT_EQ(dispatch(effVendorSpecific, kStCA, 0x1234, nullptr, 2.0f), 0);
    EXPECT_EQ(dispatch(effVendorSpecific, 0, kWhee, nullptr, 2.0f), 0);
}

}  // namespace
