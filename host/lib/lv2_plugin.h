// An LV2 plug-in behind the kind-neutral interface, found through lilv by
// its URI (in LV2_PATH or the usual folders) or by its bundle folder, and
// given what a plug-in of today asks for: urid:map and unmap, options with
// the rate and the block lengths, the state interface, presets as programs
// (in the order of their URIs) and MIDI at sample positions in an atom
// sequence. Parameters are the control inputs in port order, their values
// scaled from 0..1 onto each port's range.
//
// Threads: load, prepare, setActive, the program and parameter calls, state
// and the UI's port writes on the thread the command runs on (its
// user-interface thread); processEvents and processReplacing from the same
// thread, which owns the plug-in's run.
//
// Real time: once prepared, what a host does on the run's thread between
// runs allocates nothing, locks nothing and makes no system call: setParameter,
// processEvents, sendEvent, deliverResponses and processReplacing itself
// (without a port listener, or with one that does neither). Their room is
// fixed at load.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/worker/worker.h>

#include "host/lib/hosted_plugin.h"
#include "host/lib/lv2_urid_map.h"
#include "host/lib/plugin_kind.h"

namespace vsthost {

// One value of a plug-in's state, with its key and type as URIs.
struct Lv2StateValue {
    std::string key;
    std::string type;
    std::uint32_t flags = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const Lv2StateValue&) const = default;
};

class Lv2Plugin final : public HostedPlugin {
public:
    // The plug-in the argument names; null with error set when it names
    // none, or one that needs a feature or port kind this host lacks.
    static std::unique_ptr<Lv2Plugin> load(const std::string& argument, std::string& error);
    ~Lv2Plugin() override;
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    std::string name() override;
    VstInt32 inputCount() override { return static_cast<VstInt32>(audioInputs.size()); }
    VstInt32 outputCount() override { return static_cast<VstInt32>(audioOutputs.size()); }
    // Instantiates the plug-in at this rate (throws std::runtime_error if it refuses).
    void prepare(double sampleRate, VstInt32 maxFrames) override;
    void setActive(bool on) override;
    // The largest block, as prepared.
    VstInt32 maxFrames() const { return maxBlock; }

    VstInt32 programCount() override { return static_cast<VstInt32>(presets.size()); }
    VstInt32 program() override { return currentPreset; }
    // Applies the preset: its port values, and its state if it holds one.
    void setProgram(VstInt32 program) override;
    std::string programName(VstInt32 program) override;

    VstInt32 parameterCount() override { return static_cast<VstInt32>(controls.size()); }
    float parameter(VstInt32 index) override;
    void setParameter(VstInt32 index, float value) override;
    std::string parameterName(VstInt32 index) override;
    std::string parameterLabel(VstInt32 index) override;
    std::string parameterDisplay(VstInt32 index) override;

    void processEvents(const VstEvents* events) override { pendingEvents = events; }
    bool processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    // LV2 has no accumulating call.
    bool process(float**, float**, VstInt32) override { return false; }
    // Not for a plug-in that needs lv2:inPlaceBroken.
    bool worksInPlace() override;

    // The UI's port writes on control inputs (as automation of the
    // parameter, its value from 0 to 1) and its gestures (touch).
    std::vector<HostCall> takeEditorCalls() override;

    Lv2Plugin* lv2() override { return this; }

    // What info reports beyond the neutral interface.
    std::string uri() const;
    std::string bundlePath() const;
    std::string binaryPath() const;
    std::vector<std::string> requiredFeatures() const;
    std::vector<std::string> optionalFeatures() const;
    std::string presetUri(VstInt32 program) const;
    std::string parameterSymbol(VstInt32 index) const;
    // The control's own range and default (lv2:default; the minimum where it has none).
    float parameterMinimum(VstInt32 index) const;
    float parameterMaximum(VstInt32 index) const;
    float parameterDefault(VstInt32 index) const;
    // Every port: "INDEX SYMBOL DIRECTION KIND".
    std::vector<std::string> portLines() const;

    // The state interface; false with error set if the plug-in has none or
    // it fails. Restore hands the plug-in exactly these values.
    bool saveState(std::vector<Lv2StateValue>& values, std::string& error);
    bool restoreState(const std::vector<Lv2StateValue>& values, std::string& error);

    // An atom of this type and body for an event input, at a frame of the
    // next run, beside the block's MIDI in one sequence: at its frame (the
    // block's last at most), after what was sent before it (a frame earlier
    // than theirs moves up to theirs), and before MIDI on the same frame.
    // False where the port is no event input or the run's room is full.
    bool sendEvent(std::uint32_t port, std::int64_t frame, std::uint32_t type, std::uint32_t size, const void* body);

    // For a UI of the plug-in: lilv's view of it, the URID map, and the
    // ports. A UI's port write: protocol 0 is a float for a control input,
    // atom:eventTransfer an atom for an event input, sent at the next run's
    // first frame.
    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin() const { return found; }
    Lv2UridMap& urids() { return map; }
    std::uint32_t portIndex(const char* symbol) const;
    void writePort(std::uint32_t port, std::uint32_t size, std::uint32_t protocol, const void* buffer);
    // Called after every run for each event an event output holds and each
    // control whose value changed since the last call (protocol 0).
    // A UI's gesture on a control input begins (grabbed) or ends.
    void touchPort(std::uint32_t port, bool grabbed);
    using PortListener = std::function<void(std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                                            const void* buffer)>;
    void setPortListener(PortListener listener) { portListener = std::move(listener); }
    // Every control's value, as if all had changed (for a UI just opened).
    void announceControls();

    // Offers the plug-in worker:schedule (before prepare). Its requests wait
    // in a queue of fixed room, so a run that schedules allocates nothing,
    // until the worker's turn: runWorker does every request since the last
    // turn (as a worker does, allocating whatever the plug-in's work needs)
    // and keeps the responses, in fixed room too; deliverResponses hands them
    // back and tells the end of the run, as a host does between runs, and
    // allocates nothing. work() is both. From the thread that owns the run.
    void offerWorker() { workerOffered = true; }
    void runWorker();
    void deliverResponses();
    void work()
    {
        runWorker();
        deliverResponses();
    }

private:
    friend class Lv2PluginTestPeer;
    struct Control {
        std::uint32_t port = 0;
        float minimum = 0.0f;
        float maximum = 1.0f;
        float defaultValue = 0.0f;
        bool toggled = false;
        bool integer = false;
    };
    struct EventPort {
        std::uint32_t port = 0;
        bool input = true;
        bool midi = false;  // takes midi:MidiEvent
        std::vector<std::uint64_t> buffer;  // 8-byte aligned, as atoms must be
        // What was sent for the next run: atom events as a sequence holds
        // them, in as much room as the sequence has.
        std::vector<std::uint64_t> sent;
        std::uint32_t sentBytes = 0;
        std::int64_t sentFrame = 0;  // the frame of the last one
    };

    Lv2Plugin() = default;
    bool findPorts(std::string& error);
    void findPresets();
    void connectFixedPorts();
    void fillInputSequence(EventPort& port, VstInt32 frames);
    void tellListener();
    // The parameter a control input stands for, or -1.
    VstInt32 parameterOfPort(std::uint32_t port) const;

    Lv2UridMap map;
    // Mapped once, so that a run maps nothing.
    struct Types {
        std::uint32_t sequence = 0;
        std::uint32_t chunk = 0;
        std::uint32_t midiEvent = 0;
        std::uint32_t eventTransfer = 0;
    } types;
    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* found = nullptr;
    LilvInstance* instance = nullptr;
    bool active = false;
    // The first run's outputs start as a NaN no plug-in writes, to see that it writes them.
    static constexpr float kUnwritten = std::bit_cast<float>(0x7FC0ABCDu);
    bool outputsChecked = false;
    std::vector<std::uint32_t> audioInputs;
    std::vector<std::uint32_t> audioOutputs;
    std::vector<Control> controls;
    std::vector<float> portValues;  // by port index: control inputs and outputs
    std::vector<bool> isControl;    // by port index
    std::vector<float> toldValues;  // what the listener last heard of each control port
    std::vector<EventPort> eventPorts;
    std::vector<LilvNode*> presets;
    VstInt32 currentPreset = -1;
    const VstEvents* pendingEvents = nullptr;
    PortListener portListener;
    std::vector<HostCall> editorCalls;

    // Features and options: filled in at prepare, alive as long as the instance.
    float rate = 44100.0f;
    std::int32_t minBlock = 1;
    std::int32_t maxBlock = 512;
    std::int32_t sequenceBytes = 0;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;

    struct WorkSlot {
        std::uint32_t size = 0;
        std::array<std::uint8_t, 256> bytes{};
    };
    struct WorkQueue {
        std::array<WorkSlot, 8> slots{};
        std::size_t count = 0;
        bool push(std::uint32_t size, const void* data);
        // push as the worker's schedule and respond calls have it, the queue as their handle.
        static LV2_Worker_Status pushTo(void* queue, std::uint32_t size, const void* data);
    };
    bool workerOffered = false;
    const LV2_Worker_Interface* worker = nullptr;  // the instance's, if it has one
    LV2_Worker_Schedule schedule{};
    WorkQueue requests;
    WorkQueue responses;
};

}  // namespace vsthost
