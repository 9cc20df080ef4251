// A small VST 3 host for the tests: it loads a module as hosts do
// (ModuleEntry, GetPluginFactory, one factory reference released before
// ModuleExit), makes the effect class (or takes a factory built into the
// test itself), and drives it through its interfaces:
// parameter points and streams in memory, a component handler that records
// what it is told, and processing calls with context, event and parameter
// lists. Everything a block needs is made beforehand, so that a block's call
// into the plug-in is all that runs inside a real-time probe's window.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/events.h"
#include "platform/vst3/factory.h"
#include "platform/vst3/messages.h"
#include "platform/vst3/parameter_changes.h"
#include "platform/vst3/processor.h"
#include "platform/vst3/units.h"
#include "platform/vst3/view.h"

namespace vst3test {

// The reference counting of host objects that live on the test's stack.
template <typename... Interfaces>
class StackObject : public Interfaces... {
public:
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
};

// Bytes in memory; reads and writes take at most `step` bytes a call (0: all).
class MemoryStream final : public StackObject<vst3::IBStream> {
public:
    explicit MemoryStream(std::vector<std::uint8_t> contents = {}, int step = 0)
        : bytes(std::move(contents)), step(step)
    {
    }
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::tresult VST3_API read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
    vst3::tresult VST3_API write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
    vst3::tresult VST3_API seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult VST3_API tell(vst3::int64* pos) override;

    std::vector<std::uint8_t> bytes;
    std::size_t position = 0;
    int step;
    int calls = 0;
};

class ParamQueue final : public StackObject<vst3::IParamValueQueue> {
public:
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::ParamID VST3_API getParameterId() override { return id; }
    vst3::int32 VST3_API getPointCount() override { return static_cast<vst3::int32>(points.size()); }
    vst3::tresult VST3_API getPoint(vst3::int32 index, vst3::int32* sampleOffset, vst3::ParamValue* value) override;
    vst3::tresult VST3_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32* index) override;

    vst3::ParamID id = 0;
    std::vector<std::pair<vst3::int32, double>> points;
};

// A fixed set of queues, one per id, points in the order added (hosts keep
// them sorted; the tests add them so).
class ParamChanges final : public StackObject<vst3::IParameterChanges> {
public:
    explicit ParamChanges(int capacity = 64);
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::int32 VST3_API getParameterCount() override { return used; }
    vst3::IParamValueQueue* VST3_API getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VST3_API addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

    void add(vst3::ParamID id, vst3::int32 offset, double value);
    void clear();
    // The last value the plug-in sent for id, if any.
    bool lastValue(vst3::ParamID id, double& value, vst3::int32* offset = nullptr) const;

private:
    std::vector<ParamQueue> queues;
    vst3::int32 used = 0;
};

// The host's handler: every call recorded, with the unit handler beside it.
class RecordingHandler final : public StackObject<vst3::IComponentHandler, vst3::IUnitHandler> {
public:
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::tresult VST3_API beginEdit(vst3::ParamID id) override;
    vst3::tresult VST3_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VST3_API endEdit(vst3::ParamID id) override;
    vst3::tresult VST3_API restartComponent(vst3::int32 flags) override;
    vst3::tresult VST3_API notifyUnitSelection(vst3::UnitID) override { return vst3::kResultOk; }
    vst3::tresult VST3_API notifyProgramListChange(vst3::ProgramListID listId, vst3::int32 program) override;

    // "begin 3", "perform 3 0.5", "end 3", "restart 4", "programs 1 -1".
    std::vector<std::string> calls;
};

class HostApplication final : public StackObject<vst3::IHostApplication> {
public:
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::tresult VST3_API getName(vst3::String128 name) override;
    vst3::tresult VST3_API createInstance(vst3::TUID, vst3::TUID, void** object) override;
};

// The host's frame around a view with the run loop a Linux host lends it:
// timers and descriptor watches, run by run() with poll, as a host's main
// loop does; a handler may register or remove handlers (itself included)
// from inside its call. resizeView answers with the view's onSize.
class RunLoopFrame final : public StackObject<vst3::IPlugFrame, vst3::IRunLoop> {
public:
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::tresult VST3_API resizeView(vst3::IPlugView* view, vst3::ViewRect* newSize) override;
    vst3::tresult VST3_API registerEventHandler(vst3::IEventHandler* handler, int fd) override;
    vst3::tresult VST3_API unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult VST3_API registerTimer(vst3::ITimerHandler* handler, vst3::uint64 milliseconds) override;
    vst3::tresult VST3_API unregisterTimer(vst3::ITimerHandler* handler) override;

    // Runs timers and watches for the given time.
    void run(int milliseconds);
    int timerCount() const { return static_cast<int>(timers.size()); }
    int watchCount() const { return static_cast<int>(watches.size()); }
    std::vector<vst3::ViewRect> resizes;

private:
    struct Timer {
        vst3::ITimerHandler* handler;
        vst3::uint64 period;
        double due;
    };
    struct Watch {
        vst3::IEventHandler* handler;
        int fd;
    };
    std::vector<Timer> timers;
    std::vector<Watch> watches;
};

class Vst3Module {
public:
    // The bundle's module for this system; error says why when it fails.
    explicit Vst3Module(const std::string& bundle);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    vst3::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return problem; }

private:
    void* library = nullptr;
    vst3::IPluginFactory* pluginFactory = nullptr;
    std::string problem;
};

// One instance of the module's first class, initialised, its handler set,
// set up for 32-bit blocks of up to maxBlock at rate, and active.
class Vst3Instance {
public:
    Vst3Instance(Vst3Module& module, double rate, int maxBlock) : Vst3Instance(module.factory(), rate, maxBlock) {}
    // From a factory in this process (the plug-in's sources built into the test).
    Vst3Instance(vst3::IPluginFactory* factory, double rate, int maxBlock);
    ~Vst3Instance();
    Vst3Instance(const Vst3Instance&) = delete;
    Vst3Instance& operator=(const Vst3Instance&) = delete;

    bool usable() const { return component && processor && controller; }

    // One block: inputs (null for none) to outputs, the points in changes.
    vst3::tresult process(const float* const* inputs, float* const* outputs, int frames,
                          ParamChanges* changes = nullptr, ParamChanges* outputChanges = nullptr);

    std::vector<std::uint8_t> state(int step = 0);
    vst3::tresult setState(std::vector<std::uint8_t> bytes, int step = 0);

    vst3::IComponent* component = nullptr;
    vst3::IAudioProcessor* processor = nullptr;
    vst3::IEditController* controller = nullptr;
    RecordingHandler handler;
    HostApplication host;

private:
    int maxBlock;
    vst3::AudioBusBuffers inputBus{};
    vst3::AudioBusBuffers outputBus{};
    vst3::ProcessContext context{};
    std::vector<float> silence;
};

// An interface of an object, or null.
template <typename Interface>
Interface* queryAs(vst3::FUnknown* object)
{
    void* result = nullptr;
    if (!object || object->queryInterface(Interface::iid.bytes, &result) != vst3::kResultOk) return nullptr;
    return static_cast<Interface*>(result);
}

// UTF-16 to 8 bits (code units below 256).
std::string narrow(const vst3::char16* text);

}  // namespace vst3test
