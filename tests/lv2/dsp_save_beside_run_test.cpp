// State save beside run, as LV2 allows: one thread runs blocks with moving
// control ports, learned controllers and program changes, another saves the
// state over and over. The binary compiles the plug-in and the core with the
// thread sanitizer, which ends the run at the first data race; the test
// checks that both threads did real work and that every saved state is whole.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>

#include "interface/control_indices.h"
#include "lv2/bundle_layout.h"
#include "lv2_test_host.h"

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t index);

using namespace lv2bundle;

namespace {

constexpr std::uint32_t kBlock = 128;
// Blocks run until the saver has saved this often (or the block limit).
constexpr int kSaves = 200;
constexpr int kBlockLimit = 400000;

struct SavedState {
    lv2test::UridMap* map;
    std::size_t bankSize = 0;
    std::int32_t program = -1;
    std::vector<std::uint8_t> bank = {};
};

LV2_State_Status keep(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                      std::uint32_t, std::uint32_t)
{
    auto& saved = *static_cast<SavedState*>(handle);
    if (saved.map->unmap(key) == kStateBankKey) {
        saved.bankSize = size;
        saved.bank.assign(static_cast<const std::uint8_t*>(value), static_cast<const std::uint8_t*>(value) + size);
    } else if (saved.map->unmap(key) == kStateProgramKey && size == sizeof saved.program) {
        std::memcpy(&saved.program, value, sizeof saved.program);
    }
    return LV2_STATE_SUCCESS;
}

TEST(Lv2SaveBesideRun, EverySavedStateIsWholeWhileBlocksChangeTheImage)
{
    lv2test::UridMap map;
    const LV2_Feature mapFeature{LV2_URID__map, map.mapFeature()};
    const LV2_Feature* features[] = {&mapFeature, nullptr};
    const LV2_Descriptor* descriptor = lv2_descriptor(0);
    ASSERT_NE(descriptor, nullptr);
    LV2_Handle plugin = descriptor->instantiate(descriptor, 48000.0, LV2_BUNDLE, features);
    ASSERT_NE(plugin, nullptr);
    const auto* state = static_cast<const LV2_State_Interface*>(descriptor->extension_data(LV2_STATE__interface));
    ASSERT_NE(state, nullptr);

    // Mix and Volume follow controller 7, learned through a restored bank.
    SavedState first{&map};
    ASSERT_EQ(state->save(plugin, keep, &first, LV2_STATE_IS_POD, nullptr), LV2_STATE_SUCCESS);
    const std::int32_t controller = 7;
    std::memcpy(&first.bank[kMix * 36 + 8], &controller, sizeof controller);
    std::memcpy(&first.bank[kVolume * 36 + 8], &controller, sizeof controller);
    const auto retrieve = [](LV2_State_Handle handle, std::uint32_t key, std::size_t* size, std::uint32_t* type,
                             std::uint32_t* flags) -> const void* {
        auto& saved = *static_cast<SavedState*>(handle);
        if (saved.map->unmap(key) != kStateBankKey) return nullptr;
        *size = saved.bank.size();
        *type = saved.map->map(LV2_ATOM__Chunk);
        *flags = LV2_STATE_IS_POD;
        return saved.bank.data();
    };
    ASSERT_EQ(state->restore(plugin, retrieve, &first, 0, nullptr), LV2_STATE_SUCCESS);

    float controls[kControlPortCount] = {};
    std::vector<float> input(kBlock, 0.1f);
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    alignas(8) std::uint8_t events[4096];
    alignas(8) std::uint8_t notify[4096];
    for (std::uint32_t port = 0; port < kControlPortCount; ++port) descriptor->connect_port(plugin, port, &controls[port]);
    descriptor->connect_port(plugin, kAudioInLeft, input.data());
    descriptor->connect_port(plugin, kAudioInRight, input.data());
    descriptor->connect_port(plugin, kAudioOutLeft, left.data());
    descriptor->connect_port(plugin, kAudioOutRight, right.data());
    descriptor->connect_port(plugin, kEventsIn, events);
    descriptor->connect_port(plugin, kNotifyOut, notify);

    // Each block: a controller move and a program change.
    LV2_Atom_Forge forge;
    lv2_atom_forge_init(&forge, map.mapFeature());
    const std::uint32_t midiType = map.map(LV2_MIDI__MidiEvent);
    const auto writeEvents = [&](int block) {
        lv2_atom_forge_set_buffer(&forge, events, sizeof events);
        LV2_Atom_Forge_Frame frame;
        lv2_atom_forge_sequence_head(&forge, &frame, 0);
        const std::uint8_t change[3] = {0xB0, 7, std::uint8_t(block % 128)};
        const std::uint8_t program[3] = {0xC0, std::uint8_t(block % 10), 0};
        lv2_atom_forge_frame_time(&forge, 5);
        lv2_atom_forge_atom(&forge, 3, midiType);
        lv2_atom_forge_write(&forge, change, 3);
        lv2_atom_forge_frame_time(&forge, 70);
        lv2_atom_forge_atom(&forge, 3, midiType);
        lv2_atom_forge_write(&forge, program, 3);
        lv2_atom_forge_pop(&forge, &frame);
    };

    std::atomic<bool> running{true};
    std::atomic<int> saves{0};
    int broken = 0;
    descriptor->activate(plugin);
    std::thread saver([&] {
        while (running.load()) {
            SavedState saved{&map};
            if (state->save(plugin, keep, &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr) !=
                    LV2_STATE_SUCCESS ||
                saved.bankSize != 9648 || saved.program < 0 || saved.program > 127)
                ++broken;
            ++saves;
        }
    });
    int blocks = 0;
    for (; saves.load() < kSaves && blocks < kBlockLimit; ++blocks) {
        const int block = blocks;
        writeEvents(block);
        controls[kTuning] = float(block % 100) / 100;
        auto* output = reinterpret_cast<LV2_Atom_Sequence*>(notify);
        output->atom.size = sizeof notify - sizeof(LV2_Atom);
        descriptor->run(plugin, kBlock);
    }
    running.store(false);
    saver.join();
    descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);

    EXPECT_GE(saves.load(), kSaves);
    EXPECT_GT(blocks, kSaves);
    EXPECT_EQ(broken, 0);
}

}  // namespace
