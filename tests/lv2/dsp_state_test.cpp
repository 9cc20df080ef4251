// The plug-in's state: the VST 2 bank chunk's bytes and the current program,
// saved and restored exactly, refused whole when damaged, left in part when a
// key is missing, and the host's stale port values after a restore ignored.
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>

#include "host/lib/plugin_host.h"
#include "interface/control_indices.h"
#include "host/lib/plugin_instance.h"
#include "lv2/bundle_layout.h"
#include "lv2/ui_messages.h"
#include "tests/support/lv2_driver.h"

using namespace lv2bundle;

namespace {

constexpr double kRate = 44100.0;
constexpr std::uint32_t kBlock = 256;

std::vector<std::uint8_t> bytesOf(std::int32_t number)
{
    std::vector<std::uint8_t> bytes(sizeof number);
    std::memcpy(bytes.data(), &number, sizeof number);
    return bytes;
}

// A program's twelve values as a bank chunk holds them.
std::vector<float> programValues(const std::vector<std::uint8_t>& bank, int program)
{
    std::vector<float> values(kNumParameters);
    const std::size_t offset = 432 + static_cast<std::size_t>(program) * 72 + 24;
    if (bank.size() >= offset + 48) std::memcpy(values.data(), &bank[offset], 48);
    return values;
}

class PluginState : public ::testing::Test {
protected:
    lv2driver::Lv2Driver host{LV2_BUNDLE, kRate, kBlock};
    std::vector<float> input = std::vector<float>(kBlock, 0.25f);
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);

    void SetUp() override { ASSERT_TRUE(host.usable() && host.hasStateInterface()); }

    void run(lv2driver::Lv2Driver& on, const std::vector<lv2driver::TimedEvent>& events = {})
    {
        on.run(input.data(), input.data(), left.data(), right.data(), kBlock, events);
    }

    lv2driver::StateValues saved(lv2driver::Lv2Driver& on)
    {
        lv2driver::StateValues values;
        EXPECT_TRUE(on.save(values));
        return values;
    }

    std::uint32_t chunkType() { return host.urids().map(LV2_ATOM__Chunk); }
    std::uint32_t intType() { return host.urids().map(LV2_ATOM__Int); }
    int stateChangedCount()
    {
        int count = 0;
        for (const lv2driver::TimedEvent& event : host.notifications()) {
            const auto* object = reinterpret_cast<const LV2_Atom_Object_Body*>(event.body.data());
            if (event.type == host.urids().map(LV2_ATOM__Object) && event.body.size() >= sizeof *object &&
                object->otype == host.urids().map(LV2_STATE__StateChanged))
                ++count;
        }
        return count;
    }
};

TEST_F(PluginState, HoldsTheVst2BankChunkAndTheProgramAsPlainPortableData)
{
    vsthost::PluginHost vst2;
    std::string error;
    vsthost::PluginInstance* module = vst2.load(VST2_MODULE, error);
    ASSERT_NE(module, nullptr) << error;
    module->open();

    const lv2driver::StateValues values = saved(host);
    ASSERT_EQ(values.size(), 2u);
    const lv2driver::StateValue& bank = values.at(kStateBankKey);
    EXPECT_EQ(bank.type, chunkType());
    EXPECT_EQ(bank.flags, std::uint32_t(LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE));
    EXPECT_EQ(bank.bytes, module->chunk(false).bytes);
    const lv2driver::StateValue& program = values.at(kStateProgramKey);
    EXPECT_EQ(program.type, intType());
    EXPECT_EQ(program.bytes, bytesOf(0));
}

TEST_F(PluginState, ARestoredStateSavesAgainByteForByte)
{
    // A history that leaves its marks in the image: a preset's values, then
    // a MIDI program change, then a new port value on the new program.
    ASSERT_TRUE(host.applyPreset(presetUri(4)));
    run(host);
    run(host, {host.midi(17, {0xC0, 6, 0})});
    host.setControl(kMix, 0.125f);
    run(host);
    const lv2driver::StateValues before = saved(host);
    EXPECT_EQ(before.at(kStateProgramKey).bytes, bytesOf(6));

    lv2driver::Lv2Driver other(LV2_BUNDLE, kRate, kBlock);
    EXPECT_TRUE(other.restore(before));
    run(other);
    const lv2driver::StateValues after = saved(other);
    EXPECT_EQ(after.at(kStateBankKey).bytes, before.at(kStateBankKey).bytes);
    EXPECT_EQ(after.at(kStateProgramKey).bytes, before.at(kStateProgramKey).bytes);
}

TEST_F(PluginState, ADamagedValueIsRefusedWithoutApplyingAnyOfTheState)
{
    ASSERT_TRUE(host.applyPreset(presetUri(2)));
    run(host);
    const lv2driver::StateValues original = saved(host);

    // A state of another program and values, then damaged in one key each time.
    lv2driver::Lv2Driver donor(LV2_BUNDLE, kRate, kBlock);
    donor.setControl(kVolume, 0.9f);
    run(donor, {donor.midi(0, {0xC0, 8, 0})});
    const lv2driver::StateValues good = saved(donor);
    std::vector<std::uint8_t> shortBank = good.at(kStateBankKey).bytes;
    shortBank.pop_back();
    struct Damage {
        const char* what;
        const char* key;
        lv2driver::StateValue value;
    };
    const Damage damages[] = {
        {"a bank a byte short", kStateBankKey, {chunkType(), 0, shortBank}},
        {"an empty bank", kStateBankKey, {chunkType(), 0, {}}},
        {"a bank of another type", kStateBankKey, {intType(), 0, good.at(kStateBankKey).bytes}},
        {"program 128", kStateProgramKey, {intType(), 0, bytesOf(128)}},
        {"program -1", kStateProgramKey, {intType(), 0, bytesOf(-1)}},
        {"a program of two bytes", kStateProgramKey, {intType(), 0, {1, 0}}},
        {"a program of another type", kStateProgramKey, {chunkType(), 0, bytesOf(3)}},
    };
    for (const Damage& damage : damages) {
        lv2driver::StateValues values = good;
        values[damage.key] = damage.value;
        EXPECT_FALSE(host.restore(values)) << damage.what;
        run(host);
        const lv2driver::StateValues now = saved(host);
        EXPECT_EQ(now.at(kStateBankKey).bytes, original.at(kStateBankKey).bytes) << damage.what;
        EXPECT_EQ(now.at(kStateProgramKey).bytes, original.at(kStateProgramKey).bytes) << damage.what;
    }
}

TEST_F(PluginState, AKeyNotHandedBackLeavesItsPartAndAnEmptyStateLeavesThePortsInCharge)
{
    lv2driver::Lv2Driver donor(LV2_BUNDLE, kRate, kBlock);
    donor.setControl(kDelay, 0.75f);
    run(donor);
    const lv2driver::StateValues donated = saved(donor);
    const lv2driver::StateValues original = saved(host);

    // The program alone: the bank stays ours.
    EXPECT_TRUE(host.restore({{kStateProgramKey, {intType(), 0, bytesOf(9)}}}));
    lv2driver::StateValues now = saved(host);
    EXPECT_EQ(now.at(kStateProgramKey).bytes, bytesOf(9));
    EXPECT_EQ(now.at(kStateBankKey).bytes, original.at(kStateBankKey).bytes);

    // The bank alone: the program stays.
    EXPECT_TRUE(host.restore({{kStateBankKey, donated.at(kStateBankKey)}}));
    now = saved(host);
    EXPECT_EQ(now.at(kStateProgramKey).bytes, bytesOf(9));
    EXPECT_EQ(now.at(kStateBankKey).bytes, donated.at(kStateBankKey).bytes);

    // Hosts restore an empty state before a port-only preset: the preset's
    // port values must still be taken (blocks have run since the last
    // restore that held values).
    run(host);
    EXPECT_TRUE(host.restore({}));
    ASSERT_TRUE(host.applyPreset(presetUri(1)));
    run(host);
    // The current program, 9, now holds preset 2's values (program 1's)
    // wherever the preset moved a port from the value it held (program 0's);
    // an unmoved port is not taken, by design.
    const std::vector<std::uint8_t> bank = saved(host).at(kStateBankKey).bytes;
    const std::vector<float> preset = programValues(bank, 1);
    const std::vector<float> before = programValues(original.at(kStateBankKey).bytes, 0);
    const std::vector<float> current = programValues(bank, 9);
    for (int index = 0; index < kNumParameters; ++index) {
        if (preset[index] != before[index]) {
            EXPECT_EQ(current[index], preset[index]) << index;
        }
    }
}

TEST_F(PluginState, PortValuesTheHostWritesRightAfterARestoreAreNotApplied)
{
    lv2driver::Lv2Driver donor(LV2_BUNDLE, kRate, kBlock);
    run(donor, {donor.midi(0, {0xC0, 5, 0})});
    const lv2driver::StateValues state = saved(donor);

    // The host restores, then writes port values of its own that are stale
    // (preset 3's).
    EXPECT_TRUE(host.restore(state));
    ASSERT_TRUE(host.applyPreset(presetUri(2)));
    run(host);
    EXPECT_EQ(saved(host).at(kStateBankKey).bytes, state.at(kStateBankKey).bytes);
    // A change after that is the user's, and is taken.
    host.setControl(kTuning, 0.5f);
    run(host);
    EXPECT_NE(saved(host).at(kStateBankKey).bytes, state.at(kStateBankKey).bytes);
}

TEST_F(PluginState, AProgramChangeByMidiTellsTheHostTheStateChanged)
{
    run(host);
    EXPECT_EQ(stateChangedCount(), 0);
    run(host, {host.midi(40, {0xC0, 2, 0})});
    EXPECT_EQ(stateChangedCount(), 1);
    run(host);
    EXPECT_EQ(stateChangedCount(), 0);
    // A restore is the host's own doing: nothing to tell it.
    EXPECT_TRUE(host.restore(saved(host)));
    run(host);
    EXPECT_EQ(stateChangedCount(), 0);
}

// Atoms the host sends at frames of the next run meet the block's MIDI in
// one sequence in frame order: the program that stays is the last one there.
TEST_F(PluginState, EventsSentAtFramesMeetTheBlocksMidiInFrameOrder)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::int64_t, std::uint8_t>> sent;  // frame, program
        std::uint32_t midiFrame;                                  // of the list's program 5
        std::int32_t program;
    };
    const Case cases[] = {
        {"sent after the MIDI", {{100, 3}}, 50, 3},
        {"sent before the MIDI", {{10, 3}}, 50, 5},
        {"sent first on a shared frame", {{50, 3}}, 50, 5},
        {"sent beyond the block comes at its last frame", {{5000, 3}}, kBlock - 1, 5},
        {"an earlier frame moves up to the one sent before", {{100, 3}, {20, 7}}, 60, 7},
    };
    const std::uint32_t midiType = host.urids().map(LV2_MIDI__MidiEvent);
    for (const Case& c : cases) {
        for (const auto& [frame, program] : c.sent) {
            const std::uint8_t change[] = {0xC0, program};
            ASSERT_TRUE(host.host().sendEvent(kEventsIn, frame, midiType, sizeof change, change)) << c.what;
        }
        run(host, {host.midi(c.midiFrame, {0xC0, 5, 0})});
        EXPECT_EQ(saved(host).at(kStateProgramKey).bytes, bytesOf(c.program)) << c.what;
    }
    EXPECT_FALSE(host.host().sendEvent(kNotifyOut, 0, midiType, 2, "\xC0\x01")) << "an output takes nothing";
}

}  // namespace

namespace {

// The editor's message for one of its own indices, as an event of the input sequence.
lv2driver::TimedEvent controlMessage(lv2driver::Lv2Driver& host, std::int32_t index, float value)
{
    return host.object(kControlMessage, [&](LV2_Atom_Forge& forge) {
        lv2_atom_forge_key(&forge, host.urids().map(kIndexKey));
        lv2_atom_forge_int(&forge, index);
        lv2_atom_forge_key(&forge, host.urids().map(kValueKey));
        lv2_atom_forge_float(&forge, value);
    });
}

TEST_F(PluginState, ALearnTheEditorAskedForTellsTheHostAndTheEditor)
{
    // The learn menu arms Mix (3); controller 21 then moves.
    run(host, {controlMessage(host, kLearnIndex, 3.0f), host.midi(10, {0xB0, 21, 64})});
    EXPECT_EQ(stateChangedCount(), 1);
    std::int32_t learned = -1;
    std::vector<std::uint64_t> atom;
    for (const lv2driver::TimedEvent& event : host.notifications()) {
        const LV2_Atom_Object* object = lv2driver::objectOf(event, host.urids().map(LV2_ATOM__Object), atom);
        if (!object || object->body.otype != host.urids().map(kNewsMessage)) continue;
        const LV2_Atom* list = nullptr;
        lv2_atom_object_get(object, host.urids().map(kLearnedKey), &list, 0);
        ASSERT_NE(list, nullptr);
        const auto* items = reinterpret_cast<const std::int32_t*>(reinterpret_cast<const LV2_Atom_Vector*>(list) + 1);
        learned = items[kMix];
    }
    EXPECT_EQ(learned, 21) << "the editor's news carry the learned controller";
    std::int32_t stored = 0;
    std::memcpy(&stored, &saved(host).at(kStateBankKey).bytes[kMix * 36 + 8], sizeof stored);
    EXPECT_EQ(stored, 21);
}

}  // namespace
