// The editor's window opened, idled, clicked and closed over and over on the
// user-interface thread while the audio thread plays MIDI controllers,
// learns, program changes and replayed menu commands, and a third host
// thread loads bank and program chunks and renames programs. Every one of
// them reaches the editor; under the thread sanitizer this binary ends at the
// first data race, and a notification that touched a view deleted by close
// would show as one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "editor/effect_editor.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "plugin/effect_plugin.h"
#include "effect_rig.h"
#include "tests/support/event_list.h"
#include "tests/support/editor_test_peer.h"

namespace {

constexpr auto kDuration = std::chrono::seconds(3);
constexpr VstInt32 kBlock = 64;

void playUntil(const EffectRig& rig, const std::atomic<bool>& stop, long& blocks)
{
    std::vector<EventList> lists;
    lists.emplace_back().controlChange(0, 1, 7, 64).programChange(10, 1, 5).controlChange(40, 3, 21, 10);
    lists.emplace_back().controlChange(1, 1, 30, 99).programChange(20, 2, 70).controlChange(30, 1, 7, 3);
    lists.emplace_back().programChange(0, 4, 9).controlChange(50, 1, 21, 127);
    StereoBuffers buffers(kBlock);
    for (; !stop.load(std::memory_order_relaxed); ++blocks) {
        runBlock(rig, lists[std::size_t(blocks) % lists.size()].events(), buffers, kBlock, true);
        AEffect* effect = rig.effect;
        // A learn request and a replayed "MidiForget" on the audio thread.
        if (blocks % 5 == 0) effect->setParameter(effect, kLearnIndex, float(blocks % kNumParameters));
        if (blocks % 7 == 0) effect->setParameter(effect, kCommandIndex, 2.0f);
    }
}

void loadChunksUntil(const EffectRig& rig, BankImage bank, const std::atomic<bool>& stop, long& loads)
{
    ProgramRecord program{};
    char name[kNameTextSize];
    for (; !stop.load(std::memory_order_relaxed); ++loads) {
        for (int i = 0; i < kNumPrograms; ++i) std::snprintf(bank.programs[i].name, kNameSize, "Load %ld-%d", loads, i);
        bank.parameters[kRate].midiCc = int(loads % 128);
        rig.dispatch(effSetChunk, 0, VstIntPtr(sizeof bank), &bank);
        std::snprintf(program.name, kNameSize, "Chunk %ld", loads);
        rig.dispatch(effSetChunk, 1, VstIntPtr(sizeof program), &program);
        std::snprintf(name, sizeof name, "Named %ld", loads);
        rig.dispatch(effSetProgramName, 0, 0, name);
        rig.dispatch(effCopyProgram, int(loads % kNumPrograms));
    }
}

// One window's life: opened, clicked at, scrolled, the about view shown and
// hidden, a program chosen, closed.
void useTheWindow(const EffectRig& rig, int& window)
{
    HeadlessScreen& screen = headlessScreen();
    if (rig.dispatch(effEditOpen, 0, 0, &window) != 1) return;
    auto* editor = rig.plugin().effectEditor();
    const MenuLayout command = layoutMenu(*EditorTestPeer(*editor).getCommandMenu(), {11, 21});
    const auto centre = [](const CRect& r) { return CPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
    screen.press({19, 65});
    screen.move({19, 65});
    screen.release({19, 65});
    screen.wheel({300, 90}, 1.0f);
    screen.drag({100, 135}, {500, 135});
    screen.click({25, 10});
    screen.click(centre(command.cells[0]));  // "About"
    screen.press({300, 200});
    screen.move({300, 200});
    screen.release({300, 200});
    playScript([&] { rig.dispatch(effEditIdle); }, 1000);
    for (int i = 0; i < 5; ++i) rig.dispatch(effEditIdle);
    rig.dispatch(effEditClose);
}

TEST(EditorThreadSafety, WindowOpenAndClosedWhileTheOtherThreadsNotifyTheEditor)
{
    headlessScreen().reset();
    EffectRig rig;
    rig.assignControllers({{kTuning, 21}, {kMix, 7}, {kFeedback, 30}});

    // The bank as the host saved it, before any thread runs.
    void* live = nullptr;
    rig.dispatch(effGetChunk, 0, 0, &live);
    BankImage bank;
    std::memcpy(&bank, live, sizeof bank);

    std::atomic<bool> stop{false};
    long blocks = 0;
    long loads = 0;
    std::thread audio(playUntil, std::cref(rig), std::cref(stop), std::ref(blocks));
    std::thread chunks(loadChunksUntil, std::cref(rig), bank, std::cref(stop), std::ref(loads));
    int window = 0;
    long windows = 0;
    for (const auto end = std::chrono::steady_clock::now() + kDuration; std::chrono::steady_clock::now() < end;
         ++windows)
        useTheWindow(rig, window);
    stop.store(true, std::memory_order_relaxed);
    audio.join();
    chunks.join();
    headlessScreen().reset();

    EXPECT_GT(blocks, 100);
    EXPECT_GT(loads, 3);
    EXPECT_GT(windows, 3);
}

}  // namespace
