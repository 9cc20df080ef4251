// The objects a VST 3 host hands a plug-in: the application (the context of
// initialize), the component handler, memory streams, the parameter changes
// and event lists of a process call, messages and their attribute lists. The
// host owns every object except messages and attribute lists, which the
// plug-in asks for through IHostApplication::createInstance and frees with
// release; the host's own objects outlive the plug-in, so their reference
// counts are kept only to answer. Threads: the parameter changes and event
// lists on the thread that processes (they never allocate once made), the
// rest on the user-interface thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/lib/vst3_interfaces.h"

namespace vsthost {

// The text of a String128 or other zero-ended UTF-16 field of at most
// `units` units, as UTF-8.
std::string utf8Text(const char16_t* text, std::size_t units);
// UTF-8 into a zero-ended UTF-16 field of `units` units, cut to fit.
void copyUtf16(const std::string& text, char16_t* field, std::size_t units);
// The text of a fixed char field that may lack its zero.
std::string fieldText(const char* field, std::size_t size);
// The 32 upper-case hex digits hosts write for a class id, the same on every platform.
std::string classIdText(const vst3::TUID cid);

// An interface of an object, with the reference its queryInterface adds (the
// caller releases it), or null where the object has none.
template <typename Interface>
Interface* queryInterfaceOf(vst3::FUnknown* object)
{
    void* found = nullptr;
    const auto* iid = reinterpret_cast<const char*>(Interface::iid.bytes);
    if (!object || object->queryInterface(iid, &found) != vst3::kResultOk) return nullptr;
    return static_cast<Interface*>(found);
}

// An IBStream over bytes in memory. `largestStep` limits what one read or
// write moves (0: no limit), as hosts that hand data over in small pieces do.
// Hosts disagree on a seek from the end: most take the size plus the
// position, some the size minus it; a test can choose.
enum class SeekFromEnd { addsPosition, subtractsPosition };

class MemoryStream final : public vst3::IBStream {
public:
    explicit MemoryStream(std::vector<std::uint8_t> bytes = {}, std::int32_t largestStep = 0,
                          SeekFromEnd fromEnd = SeekFromEnd::addsPosition)
        : data(std::move(bytes)), largestStep(largestStep), fromEnd(fromEnd)
    {
    }
    const std::vector<std::uint8_t>& bytes() const { return data; }
    std::int64_t position() const { return cursor; }

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::tresult VST3_API read(void* buffer, vst3::int32 count, vst3::int32* done) override;
    vst3::tresult VST3_API write(void* buffer, vst3::int32 count, vst3::int32* done) override;
    vst3::tresult VST3_API seek(vst3::int64 position, vst3::int32 mode, vst3::int64* result) override;
    vst3::tresult VST3_API tell(vst3::int64* position) override;

private:
    std::int32_t stepFor(vst3::int32 count) const;

    std::vector<std::uint8_t> data;
    std::int64_t cursor = 0;
    std::int32_t largestStep;
    SeekFromEnd fromEnd;
};

// One parameter's points in a block, kept in offset order; a point at an
// offset already taken replaces that one. Its room is fixed when made.
class ParamValueQueue final : public vst3::IParamValueQueue {
public:
    explicit ParamValueQueue(std::size_t room = 64) { points.reserve(room); }
    void reset(vst3::ParamID id)
    {
        parameter = id;
        points.clear();
    }

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::ParamID VST3_API getParameterId() override { return parameter; }
    vst3::int32 VST3_API getPointCount() override { return static_cast<vst3::int32>(points.size()); }
    vst3::tresult VST3_API getPoint(vst3::int32 index, vst3::int32* offset, vst3::ParamValue* value) override;
    vst3::tresult VST3_API addPoint(vst3::int32 offset, vst3::ParamValue value, vst3::int32* index) override;

private:
    struct Point {
        vst3::int32 offset;
        vst3::ParamValue value;
    };
    vst3::ParamID parameter = 0xFFFFFFFFu;
    std::vector<Point> points;
};

// A block's changes: one queue for each parameter that has points, handed
// out again for the same id. Room for `queues` parameters, made once.
class ParameterChanges final : public vst3::IParameterChanges {
public:
    explicit ParameterChanges(std::size_t queues = 0);
    void clear() { used = 0; }
    // The queue of the id, added if new; null when the room is used up.
    ParamValueQueue* queueFor(vst3::ParamID id);

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::int32 VST3_API getParameterCount() override { return static_cast<vst3::int32>(used); }
    vst3::IParamValueQueue* VST3_API getParameterData(vst3::int32 index) override;
    vst3::IParamValueQueue* VST3_API addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

private:
    std::vector<ParamValueQueue> queues;
    std::size_t used = 0;
};

// A block's events, copied in and out whole, at most `room` of them.
class EventList final : public vst3::IEventList {
public:
    explicit EventList(std::size_t room = 512) { events.reserve(room); }
    void clear() { events.clear(); }

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::int32 VST3_API getEventCount() override { return static_cast<vst3::int32>(events.size()); }
    vst3::tresult VST3_API getEvent(vst3::int32 index, vst3::Event* event) override;
    vst3::tresult VST3_API addEvent(vst3::Event* event) override;

private:
    std::vector<vst3::Event> events;
};

// What the plug-in told the host through the component handler.
struct HandlerCall {
    enum class Kind { beginEdit, performEdit, endEdit, restart, dirty, unitSelection, programListChange };
    Kind kind = Kind::performEdit;
    vst3::ParamID id = 0;       // the parameter; the restart flags; the list id
    vst3::ParamValue value = 0; // performEdit's value; the program index
};

// The component handler (with IComponentHandler2 and IUnitHandler by
// queryInterface): every call is kept for the host to take; an edit is
// handed to `onEdit` as well, for the processor, and a restart's flags to
// `onRestart`.
class ComponentHandler final : public vst3::IComponentHandler,
                               public vst3::IComponentHandler2,
                               public vst3::IUnitHandler {
public:
    std::function<void(vst3::ParamID, vst3::ParamValue)> onEdit;
    std::function<void(vst3::int32 flags)> onRestart;
    std::vector<HandlerCall> take()
    {
        std::vector<HandlerCall> taken;
        taken.swap(calls);
        return taken;
    }

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::tresult VST3_API beginEdit(vst3::ParamID id) override;
    vst3::tresult VST3_API performEdit(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult VST3_API endEdit(vst3::ParamID id) override;
    vst3::tresult VST3_API restartComponent(vst3::int32 flags) override;
    vst3::tresult VST3_API setDirty(vst3::TBool state) override;
    vst3::tresult VST3_API requestOpenEditor(vst3::FIDString) override { return vst3::kResultFalse; }
    vst3::tresult VST3_API startGroupEdit() override { return vst3::kResultOk; }
    vst3::tresult VST3_API finishGroupEdit() override { return vst3::kResultOk; }
    vst3::tresult VST3_API notifyUnitSelection(vst3::int32 unitId) override;
    vst3::tresult VST3_API notifyProgramListChange(vst3::int32 listId, vst3::int32 program) override;

private:
    void record(HandlerCall::Kind kind, vst3::ParamID id, vst3::ParamValue value = 0);
    std::vector<HandlerCall> calls;
};

// The application object handed to initialize and to the factory: its
// name, messages and attribute lists made for the plug-in, and the run
// loop (Linux) where the host has given one.
class HostApplication final : public vst3::IHostApplication {
public:
    // The run loop answered by queryInterface, or none (null).
    void setRunLoop(vst3::FUnknown* loop) { runLoop = loop; }

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }
    vst3::tresult VST3_API getName(vst3::String128 name) override;
    vst3::tresult VST3_API createInstance(vst3::TUID cid, vst3::TUID iid, void** object) override;

private:
    vst3::FUnknown* runLoop = nullptr;
};

}  // namespace vsthost
