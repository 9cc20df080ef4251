// State save beside run, as LV2 allows: one thread runs blocks with moving
// control ports, learned controllers and program changes, another saves the
// state over and over. And the menu commands' work on a worker thread beside
// the same blocks. The binary compiles the plug-in and the core with the
// thread sanitizer, which ends the run at the first data race; the tests
// check that both threads did real work and that every saved state is whole.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/state/state.h>
#include <lv2/worker/worker.h>

#include "host/lib/lv2_urid_map.h"
#include "interface/control_indices.h"
#include "lv2/bundle_layout.h"
#include "lv2/ui_messages.h"
#include "platform/system/fake/fake_system.h"

extern "C" const LV2_Descriptor* lv2_descriptor(std::uint32_t index);

using namespace lv2bundle;

namespace {

constexpr std::uint32_t kBlock = 128;
// Blocks run until the saver has saved this often and more blocks than that
// have run (or the block limit).
constexpr int kSaves = 200;
constexpr int kBlockLimit = 400000;

struct SavedState {
    vsthost::Lv2UridMap* map;
    std::size_t bankSize = 0;
    std::int32_t program = -1;
    std::vector<std::uint8_t> bank = {};
};

LV2_State_Status keep(LV2_State_Handle handle, std::uint32_t key, const void* value, std::size_t size,
                      std::uint32_t, std::uint32_t)
{
    auto& saved = *static_cast<SavedState*>(handle);
    if (key == saved.map->map(kStateBankKey)) {
        saved.bankSize = size;
        saved.bank.assign(static_cast<const std::uint8_t*>(value), static_cast<const std::uint8_t*>(value) + size);
    } else if (key == saved.map->map(kStateProgramKey) && size == sizeof saved.program) {
        std::memcpy(&saved.program, value, sizeof saved.program);
    }
    return LV2_STATE_SUCCESS;
}

// The plug-in's ports, each connected to a buffer of its own.
struct Ports {
    Ports(const LV2_Descriptor& descriptor, LV2_Handle plugin, vsthost::Lv2UridMap& map)
        : descriptor(descriptor), plugin(plugin), midiType(map.map(LV2_MIDI__MidiEvent))
    {
        lv2_atom_forge_init(&forge, map.mapFeature());
        for (std::uint32_t port = 0; port < kControlPortCount; ++port)
            descriptor.connect_port(plugin, port, &controls[port]);
        descriptor.connect_port(plugin, kAudioInLeft, input.data());
        descriptor.connect_port(plugin, kAudioInRight, input.data());
        descriptor.connect_port(plugin, kAudioOutLeft, left.data());
        descriptor.connect_port(plugin, kAudioOutRight, right.data());
        descriptor.connect_port(plugin, kEventsIn, events);
        descriptor.connect_port(plugin, kNotifyOut, notify);
    }
    // The block's input sequence, written between begin and end.
    LV2_Atom_Forge& beginEvents()
    {
        lv2_atom_forge_set_buffer(&forge, events, sizeof events);
        lv2_atom_forge_sequence_head(&forge, &sequence, 0);
        return forge;
    }
    void endEvents() { lv2_atom_forge_pop(&forge, &sequence); }
    void midi(std::uint32_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
    {
        const std::uint8_t bytes[3] = {status, data1, data2};
        lv2_atom_forge_frame_time(&forge, frame);
        lv2_atom_forge_atom(&forge, 3, midiType);
        lv2_atom_forge_write(&forge, bytes, 3);
    }
    // One block over the events written, the notify port's capacity told first.
    void run(std::uint32_t frames)
    {
        auto* output = reinterpret_cast<LV2_Atom_Sequence*>(notify);
        output->atom.size = sizeof notify - sizeof(LV2_Atom);
        descriptor.run(plugin, frames);
    }

    const LV2_Descriptor& descriptor;
    LV2_Handle plugin;
    std::uint32_t midiType;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequence{};
    float controls[kControlPortCount] = {};
    std::vector<float> input = std::vector<float>(kBlock, 0.1f);
    std::vector<float> left = std::vector<float>(kBlock);
    std::vector<float> right = std::vector<float>(kBlock);
    alignas(8) std::uint8_t events[4096] = {};
    alignas(8) std::uint8_t notify[8192] = {};
};

TEST(Lv2SaveBesideRun, EverySavedStateIsWholeWhileBlocksChangeTheImage)
{
    vsthost::Lv2UridMap map;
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
        if (key != saved.map->map(kStateBankKey)) return nullptr;
        *size = saved.bank.size();
        *type = saved.map->map(LV2_ATOM__Chunk);
        *flags = LV2_STATE_IS_POD;
        return saved.bank.data();
    };
    ASSERT_EQ(state->restore(plugin, retrieve, &first, 0, nullptr), LV2_STATE_SUCCESS);

    Ports ports(*descriptor, plugin, map);
    float* controls = ports.controls;

    // Each block: a controller move and a program change.
    const auto writeEvents = [&](int block) {
        ports.beginEvents();
        ports.midi(5, 0xB0, 7, std::uint8_t(block % 128));
        ports.midi(70, 0xC0, std::uint8_t(block % 10), 0);
        ports.endEvents();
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
    for (; (saves.load() < kSaves || blocks <= kSaves) && blocks < kBlockLimit; ++blocks) {
        const int block = blocks;
        writeEvents(block);
        controls[kTuning] = float(block % 100) / 100;
        ports.run(kBlock);
        // A host runs one block a period, not block after block: the pause
        // leaves the saver the gaps a period leaves. A copy that a change
        // interrupts starts again, and blocks back to back, each with a
        // program change, would starve it.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    running.store(false);
    saver.join();
    descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);

    EXPECT_GE(saves.load(), kSaves);
    EXPECT_GT(blocks, kSaves);
    EXPECT_EQ(broken, 0);
}

// A worker as a host runs one: requests from the audio thread to a thread of
// its own, responses back to the audio thread between runs.
class ThreadedWorker {
public:
    static LV2_Worker_Status schedule(LV2_Worker_Schedule_Handle handle, std::uint32_t size, const void* data)
    {
        static_cast<ThreadedWorker*>(handle)->push(static_cast<ThreadedWorker*>(handle)->requests, size, data);
        return LV2_WORKER_SUCCESS;
    }
    static LV2_Worker_Status respond(LV2_Worker_Respond_Handle handle, std::uint32_t size, const void* data)
    {
        static_cast<ThreadedWorker*>(handle)->push(static_cast<ThreadedWorker*>(handle)->responses, size, data);
        return LV2_WORKER_SUCCESS;
    }

    using Queue = std::deque<std::vector<std::uint8_t>>;
    void push(Queue& queue, std::uint32_t size, const void* data)
    {
        const std::lock_guard<std::mutex> hold(lock);
        queue.emplace_back(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    }
    bool pop(Queue& queue, std::vector<std::uint8_t>& item)
    {
        const std::lock_guard<std::mutex> hold(lock);
        if (queue.empty()) return false;
        item = std::move(queue.front());
        queue.pop_front();
        return true;
    }

    std::mutex lock;
    Queue requests;
    Queue responses;
};

TEST(Lv2WorkBesideRun, MenuCommandsWorkOnTheWorkerWhileBlocksChangeTheImage)
{
    fakeSystem().reset();
    fakeSystem().modulePathValue = "/fake/Vexmora.lv2/Vexmora.so";
    vsthost::Lv2UridMap map;
    ThreadedWorker threads;
    LV2_Worker_Schedule schedule{&threads, ThreadedWorker::schedule};
    const LV2_Feature mapFeature{LV2_URID__map, map.mapFeature()};
    const LV2_Feature workerFeature{LV2_WORKER__schedule, &schedule};
    const LV2_Feature* features[] = {&mapFeature, &workerFeature, nullptr};
    const LV2_Descriptor* descriptor = lv2_descriptor(0);
    LV2_Handle plugin = descriptor->instantiate(descriptor, 48000.0, LV2_BUNDLE, features);
    ASSERT_NE(plugin, nullptr);
    const auto* worker = static_cast<const LV2_Worker_Interface*>(descriptor->extension_data(LV2_WORKER__interface));
    ASSERT_NE(worker, nullptr);

    Ports ports(*descriptor, plugin, map);

    // Each block: one of SavePresets, Default and LoadFactory (from the user
    // bank) in turn, and a program change.
    const float commands[] = {4.0f, 1.0f, 3.0f};
    const auto writeEvents = [&](int block) {
        LV2_Atom_Forge& forge = ports.beginEvents();
        lv2_atom_forge_frame_time(&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object(&forge, &object, 0, map.map(kCommandMessage));
        lv2_atom_forge_key(&forge, map.map(kValueKey));
        lv2_atom_forge_float(&forge, commands[block % 3]);
        lv2_atom_forge_key(&forge, map.map(kUserBankKey));
        lv2_atom_forge_bool(&forge, true);
        lv2_atom_forge_pop(&forge, &object);
        ports.midi(70, 0xC0, std::uint8_t(block % 10), 0);
        ports.endEvents();
    };

    constexpr int kWorks = 60;
    std::atomic<bool> running{true};
    std::atomic<int> works{0};
    descriptor->activate(plugin);
    std::thread workerThread([&] {
        std::vector<std::uint8_t> request;
        while (running.load()) {
            if (!threads.pop(threads.requests, request)) {
                std::this_thread::yield();
                continue;
            }
            worker->work(plugin, ThreadedWorker::respond, &threads, static_cast<std::uint32_t>(request.size()),
                         request.data());
            ++works;
        }
    });
    int blocks = 0;
    std::vector<std::uint8_t> response;
    for (; works.load() < kWorks && blocks < kBlockLimit; ++blocks) {
        writeEvents(blocks);
        ports.run(kBlock);
        while (threads.pop(threads.responses, response))
            worker->work_response(plugin, static_cast<std::uint32_t>(response.size()), response.data());
    }
    running.store(false);
    workerThread.join();
    descriptor->deactivate(plugin);
    descriptor->cleanup(plugin);

    EXPECT_GE(works.load(), kWorks);
    EXPECT_EQ(fakeSystem().files.at("/fake/Vexmora.lv2/Vexmora.bnk").size(), 9648u);
    EXPECT_EQ(fakeSystem().settings.size(), std::size_t(kNumParameters));
}

}  // namespace
