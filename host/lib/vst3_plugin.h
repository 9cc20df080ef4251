// A VST 3 plug-in behind the kind-neutral interface: the module loaded from
// its bundle (ModuleEntry or InitDll, then GetPluginFactory), its first
// audio effect class made with its controller (the same object, or the
// class it names), both initialized with our application, connected and
// told the component's state; then set up, switched on and processed with
// parameter changes and events at their offsets. The parameters are the
// controller's visible ones, in its order; the programs are the program
// list of the unit that owns the program-change parameter. MIDI controller,
// pressure, pitch bend and program change reach the plug-in as points on
// the parameters its MIDI mapping names; notes, poly pressure and SysEx as
// events. One thread at a time, as for every kind (hosted_plugin.h), but
// for processBlock: it may run on an audio thread while another thread
// saves or loads the state or calls the controller, as hosts save states
// while blocks run.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "host/lib/hosted_plugin.h"
#include "host/lib/module_library.h"
#include "host/lib/vst3_host_objects.h"
#include "host/lib/vst3_interfaces.h"

namespace vsthost {

// What the factory says of itself and of one class.
struct Vst3ClassFacts {
    std::string classId;  // 32 hex digits
    std::string category;
    std::string name;
    std::string subCategories;  // from PClassInfo2, where the factory has it
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    std::int32_t cardinality = 0;
    std::uint32_t classFlags = 0;
};

struct Vst3BusFacts {
    bool audio = true;
    bool input = true;
    std::int32_t channels = 0;
    std::string name;
    bool main = true;
    std::uint32_t flags = 0;
};

class Vst3Plugin final : public HostedPlugin {
public:
    // The plug-in the bundle (or file) holds; null with error set when there
    // is none, or the module, its factory or its effect class refuses.
    static std::unique_ptr<Vst3Plugin> load(const std::string& argument, std::string& error);
    // The plug-in of a factory already in this process (a plug-in built into
    // the program), made as load makes it; null with error set where the
    // factory or its effect class refuses. The factory outlives the plug-in.
    static std::unique_ptr<Vst3Plugin> fromFactory(vst3::IPluginFactory* factory, std::string& error);
    ~Vst3Plugin() override;
    Vst3Plugin(const Vst3Plugin&) = delete;
    Vst3Plugin& operator=(const Vst3Plugin&) = delete;

    std::string name() override { return effectClass.name; }
    VstInt32 inputCount() override { return channelsOf(true); }
    VstInt32 outputCount() override { return channelsOf(false); }
    // Throws std::runtime_error where the plug-in refuses 32-bit samples or the setup.
    void prepare(double sampleRate, VstInt32 maxFrames) override;
    void setActive(bool on) override;
    // The largest block, as prepared.
    VstInt32 maxFrames() const { return maxBlock; }

    VstInt32 programCount() override { return static_cast<VstInt32>(programNames.size()); }
    VstInt32 program() override;
    void setProgram(VstInt32 program) override;
    std::string programName(VstInt32 program) override;

    VstInt32 parameterCount() override { return static_cast<VstInt32>(parameters.size()); }
    float parameter(VstInt32 index) override;
    void setParameter(VstInt32 index, float value) override;
    std::string parameterName(VstInt32 index) override;
    std::string parameterLabel(VstInt32 index) override;
    std::string parameterDisplay(VstInt32 index) override;
    // A point in the block's queue of the parameter, as a host's automation
    // delivers it; the controller shows the value at once.
    bool takesParameterPoints() const override { return true; }
    void setParameterAt(VstInt32 index, float value, VstInt32 offset) override;

    void processEvents(const VstEvents* events) override { pendingEvents = events; }
    // Throws std::runtime_error where the plug-in's process call fails.
    bool processReplacing(float** inputs, float** outputs, VstInt32 frames) override;
    // One block with parameter lists the caller made: the host's points in
    // `changes`, room for the plug-in's in `outputChanges` (either may be
    // null), no events; the plug-in's answer. What the plug-in sends back is
    // the caller's to read, nothing here follows it; nothing but the
    // plug-in's process runs, so the call allocates, locks and waits for
    // nothing the plug-in does not. Frames beyond the prepared block are cut.
    vst3::tresult processBlock(float** inputs, float** outputs, VstInt32 frames, vst3::IParameterChanges* changes,
                               vst3::IParameterChanges* outputChanges);
    // VST 3 has no accumulating call.
    bool process(float**, float**, VstInt32) override { return false; }

    // The editor's (and any other) edits, begin and end, as a VST 2 host hears them.
    std::vector<HostCall> takeEditorCalls() override;

    Vst3Plugin* vst3() override { return this; }


    // What info reports beyond the neutral interface.
    const std::string& binaryPath() const { return binary; }
    std::string factoryVendor() const { return vendor; }
    std::string factoryUrl() const { return url; }
    std::string factoryEmail() const { return email; }
    std::int32_t factoryFlags() const { return flags; }
    const std::vector<Vst3ClassFacts>& classes() const { return classList; }
    const Vst3ClassFacts& effect() const { return effectClass; }
    bool separateController() const { return controllerIsSeparate; }
    const std::vector<Vst3BusFacts>& buses() const { return busList; }
    std::uint32_t latency();
    std::uint32_t tail();
    // The controller's every parameter, hidden ones too: id, flags, steps, default.
    std::int32_t allParameterCount();
    bool parameterInfo(std::int32_t position, vst3::ParameterInfo& info);
    // The record of one of the visible parameters, by its index here.
    bool visibleParameterInfo(VstInt32 index, vst3::ParameterInfo& info);
    // The parameter id a MIDI controller (0-127, 128 pressure, 129 bend) on a channel drives, or -1.
    std::int64_t midiMapping(int channel, int controller) const;
    // The calls the plug-in made to the component handler since the last look.
    std::vector<HandlerCall> takeHandlerCalls();

    // The component's state, and a state handed to it (and to the controller,
    // from a stream of its own); false with error set where it refuses.
    // `largestStep` limits what one stream call moves.
    bool saveState(std::vector<std::uint8_t>& bytes, std::string& error, std::int32_t largestStep = 0);
    bool loadState(const std::vector<std::uint8_t>& bytes, std::string& error, std::int32_t largestStep = 0);
    // The controller's own state (getState, setState), as a host keeps it beside the component's.
    bool saveControllerState(std::vector<std::uint8_t>& bytes, std::string& error);
    bool loadControllerState(const std::vector<std::uint8_t>& bytes, std::string& error);

    // The plug-in's own interfaces, for a host's calls of its own (the
    // controller's view for an editor window, the component's buses and
    // answers); the plug-in keeps the references.
    vst3::IPluginFactory* classFactory() const { return factory; }
    vst3::IComponent* audioComponent() const { return component; }
    vst3::IAudioProcessor* audioProcessor() const { return processor; }
    vst3::IEditController* editController() const { return controller; }
    HostApplication& application() { return hostApplication; }

private:
    struct Parameter {
        vst3::ParamID id = 0;
        std::string title;
        std::string units;
        std::int32_t stepCount = 0;
        std::int32_t position = 0;  // in the controller's list
        double known = 0.0;         // the value the processor was last given or gave
    };
    struct Bus {
        vst3::AudioBusBuffers buffers{};
        std::int32_t channels = 0;
        std::int32_t firstChannel = 0;  // in the host's channel list
        bool active = true;
    };

    Vst3Plugin() = default;
    bool open(const std::string& argument, std::string& error);
    bool readFactory(std::string& error);
    bool makeInstance(std::string& error);
    void findBuses();
    void findParameters();
    void findPrograms();
    void findMidiMapping();
    VstInt32 channelsOf(bool input) const;
    // The host's changes (setParameter, setProgram, the editor's edits) go
    // into the next block's queues in the order they came, so that a
    // parameter set after a program change has its queue after the program
    // parameter's and, at one offset, applies on top of the program. No call
    // without samples carries them: some plug-ins drop what such a call holds.
    void deliverPending(VstInt32 frames);
    void queueMidi(VstInt32 frames);
    void takeOutputChanges();
    vst3::tresult runProcess(float** inputs, float** outputs, VstInt32 frames, vst3::IParameterChanges* changes,
                             vst3::IParameterChanges* sentBack, vst3::IEventList* events, vst3::IEventList* eventsOut);
    VstInt32 indexOf(vst3::ParamID id) const;
    // After the controller changed values of its own (a program it loaded):
    // every value that moved goes to the processor, as hosts send them.
    void sendChangedValues();
    void noteKnown(vst3::ParamID id, double value);

    std::string binary;
    ModuleLibrary library;
    bool entered = false;
    vst3::IPluginFactory* factory = nullptr;
    std::string vendor, url, email;
    std::int32_t flags = 0;
    std::vector<Vst3ClassFacts> classList;
    Vst3ClassFacts effectClass;
    std::array<char, 16> effectCid{};

    HostApplication hostApplication;
    ComponentHandler handler;
    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IUnitInfo* units = nullptr;
    vst3::IConnectionPoint* componentPoint = nullptr;
    vst3::IConnectionPoint* controllerPoint = nullptr;
    bool controllerIsSeparate = false;
    bool componentInitialized = false;
    bool controllerInitialized = false;

    std::vector<Vst3BusFacts> busList;
    std::vector<Bus> inputBuses, outputBuses;
    std::int32_t eventInputs = 0;
    std::vector<Parameter> parameters;
    std::int64_t programParameter = -1;  // the id, or -1
    std::int32_t programUnit = 0;        // the unit that owns it
    std::vector<std::string> programNames;
    VstInt32 currentProgram = -1;
    std::vector<std::int64_t> midiMap;  // 16 channels x 130 controllers: id or -1

    double rate = 44100.0;
    VstInt32 maxBlock = 512;
    bool prepared = false;
    bool active = false;
    std::int64_t framesDone = 0;
    // The host's changes waiting for the next block, in the order they came.
    struct Change {
        vst3::ParamID id;
        double value;
        VstInt32 offset;
    };
    std::vector<Change> pending;
    const VstEvents* pendingEvents = nullptr;
    std::vector<float> silence, discard;
    std::vector<float*> silentChannels, discardChannels;
    ParameterChanges inputChanges;
    ParameterChanges outputChanges;
    EventList inputEvents;
    EventList outputEvents;
    vst3::ProcessContext context{};
    std::vector<HostCall> editorCalls;
};

}  // namespace vsthost
