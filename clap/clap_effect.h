// The effect as a CLAP host sees it: one instance of the plug-in, owning the
// format-free Effect and its editor and translating the host's calls, from
// the plug-in table and the extensions (clap_extensions.cpp) to the
// effect's operations, and the effect's reports back to the host.
//
// Thread classes as the interface names them (platform/clap/clap_types.h):
//  - main: init, destroy, activate, deactivate, the ports, the parameters'
//    info, values and texts, state, latency, the editor, timers, fds and
//    onMainThread;
//  - audio: startProcessing, stopProcessing, reset and process, and flush
//    while active (some hosts call start and stop from main: nothing here
//    depends on the thread, only on the state);
//  - any: getExtension, and the effect's reports (automation from the
//    editor on main; program changes and learns from a block as well).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "clap/clap_midi_list.h"
#include "clap/editor_outbox.h"
#include "edge/bypass_crossfade.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/clap/clap_entry.h"
#include "platform/clap/clap_extensions.h"

class EffectEditor;

namespace clapedge {

class ClapGui;

// The descriptor's id, compared exactly by the factory.
inline constexpr char kPluginId[] = "com.orbanel.vexmora";
// The host's bypass, after the effect's twelve parameters.
inline constexpr clap::Id kBypassId = kNumParameters;

class ClapEffect final : public EffectHost, public EditorListener {
public:
    // Main thread, inside the factory: calls nothing of the host.
    explicit ClapEffect(const clap::Host* host);
    ~ClapEffect() override;

    ClapEffect(const ClapEffect&) = delete;
    ClapEffect& operator=(const ClapEffect&) = delete;

    const clap::Plugin* plugin() const { return &table; }
    static ClapEffect& of(const clap::Plugin* plugin) { return *static_cast<ClapEffect*>(plugin->pluginData); }

    // The plug-in table's calls.
    bool init();
    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap::ProcessStatus process(const clap::Process& block);
    void onMainThread();

    // Parameters (main, flush as the table says).
    std::uint32_t parameterCount() const;
    bool parameterInfo(std::uint32_t index, clap::ParamInfo& info);
    bool parameterValue(clap::Id id, double& value);
    bool valueToText(clap::Id id, double value, char* text, std::uint32_t capacity);
    bool textToValue(clap::Id id, const char* text, double& value);
    void flush(const clap::InputEvents* in, const clap::OutputEvents* out);

    // State (main).
    bool saveState(const clap::OutputStream& stream);
    bool loadState(const clap::InputStream& stream);

    // Tail in frames (main, audio); latency is 0.
    std::uint32_t tailFrames() const;

    ClapGui& gui() { return *editorWindow; }
    Effect& core() { return effect; }

    // Host extensions, null where the host offers none (any thread after init).
    const clap::Host* host() const { return hostTable; }
    const clap::HostTimerSupport* hostTimers() const { return timers; }
    const clap::HostPosixFdSupport* hostFds() const { return fds; }
    const clap::HostGui* hostGui() const { return guiHost; }
    // A warning in the host's log, where it keeps one. Any thread but audio.
    void warn(const char* text) const;
    // Where the host offers a thread check: a warning, once, when a main-thread
    // call arrives on another thread. Diagnostics only; nothing depends on it
    // (hosts answer by their engine's state, not by the thread).
    void checkMainThread(const char* call);

private:
    // EffectHost: the editor's changes, on main.
    void automate(std::int32_t index, float value) override;
    void beginEdit(std::int32_t index) override;
    void endEdit(std::int32_t index) override;
    // Any thread: a program change.
    void updateDisplay() override;

    // EditorListener: passed on to the editor; learns and renames make the
    // host's copy of the state stale.
    void setParameter(std::int32_t index, float value) override;
    void showCurrentProgram() override;
    void setProgramEntry(std::int32_t index, const char* text) override;
    void refreshLearnViews() override;
    void deferCommand(float value) override;

    // Anything the host should save again: told on main, asked for from any thread.
    void stateChanged();
    void queueEditorChange(const EditorChange& change);
    // The input list's parameter events applied and the editor's changes
    // and the effect's own sent: the common part of process and flush.
    void applyParameterEvent(const clap::EventHeader& header);
    void sendEditorChanges(const clap::OutputEvents& out);
    void sendOwnChanges(const clap::OutputEvents& out, std::uint32_t time);
    void takeRestoredValues();
    void runStretch(const clap::Process& block, std::uint32_t from, std::uint32_t to, std::uint32_t firstEvent,
                    std::uint32_t lastEvent);

    clap::Plugin table{};
    const clap::Host* hostTable;
    const clap::HostParams* params = nullptr;
    const clap::HostState* state = nullptr;
    const clap::HostLog* log = nullptr;
    const clap::HostThreadCheck* threadCheck = nullptr;
    bool threadWarned = false;
    const clap::HostTimerSupport* timers = nullptr;
    const clap::HostPosixFdSupport* fds = nullptr;
    const clap::HostGui* guiHost = nullptr;

    // Before the effect: its construction already reports a program change.
    bool initialised = false;  // the host may be called
    std::atomic<bool> dirty{false};
    std::atomic<bool> programChanged{false};
    std::atomic<bool> hostRestored{false};  // a state load set every value

    Effect effect;
    InProcessController controller;
    std::unique_ptr<EffectEditor> editor;
    std::unique_ptr<ClapGui> editorWindow;
    EditorListener* editorListener = nullptr;  // the editor, once made

    bool active = false;
    ClapMidiList midi;
    BypassCrossfade bypass;
    EditorOutbox outbox;
    // Every parameter's value as the host last heard it: a value that moved
    // otherwise (a learned controller, a program change) goes out unrecorded.
    // Process and flush alone touch it.
    std::array<float, kNumParameters> heard{};
    std::array<float, kNumParameters> defaults{};  // a fresh instance's values
    // Set from the editor's begin-edit until its end-edit has gone out: the
    // values of a gesture reach the host as the gesture's, never unrecorded.
    std::array<std::atomic<bool>, kNumParameters> editing{};
};

}  // namespace clapedge
