// What the effect reports, passed on to a VST 3 host and to the editor.
//
// The host hears of the editor's gestures and values through its component
// handler (user-interface thread), of a program chosen in the editor or a
// state loaded by a command through a restart asking it to read every value
// again, and of renamed programs through its unit handler. What moves while
// a block runs (a learned controller, a program change) goes out with that
// block as output parameter changes, so the host's display and automation
// lanes follow; a parameter a host point sets is the host's own news and is
// not sent back.
//
// Threads: watch and setEditor at instantiation; setHandler, flushNames, the
// EffectHost calls and the quiet scope on the user-interface thread;
// beginBlock, endBlock on the audio thread; the EditorListener calls on any
// thread (they tell which one they run on by the block's thread).
#pragma once

#include <atomic>
#include <cstdint>

#include "interface/control_indices.h"
#include "interface/editor_listener.h"
#include "interface/effect_host.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/parameter_changes.h"
#include "platform/vst3/units.h"

class Effect;

namespace vst3plugin {

class BlockEvents;

class HostNews final : public EffectHost, public EditorListener {
public:
    HostNews() = default;
    ~HostNews() override;

    HostNews(const HostNews&) = delete;
    HostNews& operator=(const HostNews&) = delete;

    // Instantiation: the block's points, which say what a host point sets.
    void watch(const BlockEvents& events) { blockEvents = &events; }
    void setEditor(EditorListener* editorListener) { editor = editorListener; }
    // The host's handler (null to let go of it); its unit handler comes with it.
    void setHandler(vst3::IComponentHandler* handler);

    // EffectHost.
    void automate(std::int32_t index, float value) override;
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    void updateDisplay() override;

    // EditorListener: the editor hears everything; what moves on the audio
    // thread is kept for the block's output.
    void setParameter(std::int32_t index, float value) override;
    void showCurrentProgram() override;
    void setProgramEntry(std::int32_t index, const char* text) override;
    void refreshLearnViews() override;
    void deferCommand(float value) override;

    // Around one process call.
    void beginBlock();
    void endBlock(Effect& effect, vst3::IParameterChanges* output, std::int32_t frames);

    // Program names changed since the last call: the host reads them again.
    void flushNames();
    // Instantiation: nothing to tell, the effect was just made.
    void settle() { namesChanged.store(false, std::memory_order_relaxed); }

    // While the host itself loads a state, it is told nothing of it.
    class Quiet {
    public:
        explicit Quiet(HostNews& news) : owner(news) { owner.quiet = true; }
        ~Quiet() { owner.quiet = false; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        HostNews& owner;
    };

private:
    bool onAudioThread() const;
    void noteMoved(std::int32_t index);

    const BlockEvents* blockEvents = nullptr;
    EditorListener* editor = nullptr;
    vst3::IComponentHandler* componentHandler = nullptr;
    vst3::IUnitHandler* unitHandler = nullptr;
    bool quiet = false;
    std::atomic<std::uintptr_t> blockThread{0};  // the thread running a block, 0 for none
    std::atomic<bool> namesChanged{false};

    // Audio thread: what moved in the block, and where.
    bool moved[kNumParameters + 1] = {};  // the parameters, then the program choice
    std::int32_t movedAt[kNumParameters + 1] = {};
};

}  // namespace vst3plugin
