/*
 * Plays the host's side of VST 3. Vst3Module opens the library and gets its factory, and
 * Vst3Instance makes the effect from it, brings it up in the order the interfaces ask for and
 * wraps each block's buffers for process(). The streams, parameter lists, handlers and frame are
 * what the plug-in calls back into; they find their interfaces through answerIf. An instance must
 * be gone before its module, because releasing it runs code in the library.
 */
#include "vst3_driver.h"

#include <dlfcn.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vst3test {
namespace {

using namespace vst3;

// The cast to Interface picks the right base of an object with several, whose addresses differ. A
// mismatch leaves *object alone so that callers can try the next interface. No reference is added,
// as StackObject does not count them.
template <typename Interface, typename Self>
tresult answerIf(const TUID iid, void** object, Self* self)
{
    if (!sameUid(iid, Interface::iid)) return kNoInterface;
    *object = static_cast<Interface*>(self);
    return kResultOk;
}

std::string baseName(const std::string& path)
{
    // Trailing slashes go first, or the name after the last slash would be empty: "/tmp/Foo.vst3/"
    // gives "Foo".
    std::string name = path;
    while (!name.empty() && name.back() == '/') name.pop_back();
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const std::size_t dot = name.rfind(".vst3");
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

// Null gives an empty string. Code units from 256 up become '?', so a surrogate pair gives two of
// them.
std::string narrow(const char16* text)
{
    std::string out;
    for (; text && *text; ++text) out += static_cast<char>(*text < 256 ? *text : '?');
    return out;
}

tresult VST3_API MemoryStream::queryInterface(const TUID iid, void** object)
{
    if (answerIf<IBStream>(iid, object, this) == kResultOk) return kResultOk;
    return answerIf<FUnknown>(iid, object, static_cast<IBStream*>(this));
}

// The end of the data is no error: the call answers kResultOk with 0 bytes read. With 10 bytes,
// position 8 and step 4, a request for 16 is cut to 4 and then to the 2 that are left.
tresult VST3_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    ++calls;
    std::size_t want = numBytes > 0 ? std::size_t(numBytes) : 0;
    if (step > 0) want = std::min(want, std::size_t(step));
    // A seek may have put position past the end; the inner min keeps the unsigned subtraction from
    // wrapping round.
    const std::size_t have = std::min(want, bytes.size() - std::min(position, bytes.size()));
    if (have) std::memcpy(buffer, bytes.data() + position, have);
    position += have;
    if (numBytesRead) *numBytesRead = static_cast<int32>(have);
    return kResultOk;
}

tresult VST3_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    ++calls;
    std::size_t put = numBytes > 0 ? std::size_t(numBytes) : 0;
    if (step > 0) put = std::min(put, std::size_t(step));
    // Writing inside the data overwrites it, and only the part beyond the end grows it. A gap left
    // by a seek is filled with zeros: 2 bytes written at position 6 of 4 bytes give 8, with bytes
    // 4 and 5 zero.
    if (bytes.size() < position + put) bytes.resize(position + put);
    if (put) std::memcpy(bytes.data() + position, buffer, put);
    position += put;
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(put);
    return kResultOk;
}

tresult VST3_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    const int64 base = mode == IBStream::kIBSeekSet ? 0
                       : mode == IBStream::kIBSeekCur ? int64(position)
                                                      : int64(bytes.size());
    // A target before the start is refused and position stays as it was. One past the end is
    // allowed.
    if (base + pos < 0) return kInvalidArgument;
    position = std::size_t(base + pos);
    if (result) *result = int64(position);
    return kResultOk;
}

tresult VST3_API MemoryStream::tell(int64* pos)
{
    if (!pos) return kInvalidArgument;
    *pos = int64(position);
    return kResultOk;
}

tresult VST3_API ParamQueue::queryInterface(const TUID iid, void** object)
{
    return answerIf<IParamValueQueue>(iid, object, this);
}

tresult VST3_API ParamQueue::getPoint(int32 index, int32* sampleOffset, ParamValue* value)
{
    if (index < 0 || index >= getPointCount() || !sampleOffset || !value) return kInvalidArgument;
    *sampleOffset = points[std::size_t(index)].first;
    *value = points[std::size_t(index)].second;
    return kResultOk;
}

// The reserved capacity is the limit, so a queue nobody reserved room for takes no points. Points
// are appended as they come, without sorting by offset.
tresult VST3_API ParamQueue::addPoint(int32 sampleOffset, ParamValue value, int32* index)
{
    if (points.size() == points.capacity()) return kResultFalse;  // never grows inside a block
    points.emplace_back(sampleOffset, value);
    if (index) *index = getPointCount() - 1;
    return kResultOk;
}

// All queues and their room for points are allocated here. The vector of queues is never resized
// later, so the queue pointers handed out stay valid as long as this object.
ParamChanges::ParamChanges(int capacity) : queues(std::size_t(capacity))
{
    for (ParamQueue& queue : queues) queue.points.reserve(256);
}

tresult VST3_API ParamChanges::queryInterface(const TUID iid, void** object)
{
    return answerIf<IParameterChanges>(iid, object, this);
}

IParamValueQueue* VST3_API ParamChanges::getParameterData(int32 index)
{
    return index >= 0 && index < used ? &queues[std::size_t(index)] : nullptr;
}

// An id already in use gets its own queue back, even when the set is full. A new id takes the next
// free queue, or null when none is left: with the default capacity, the 65th distinct id.
IParamValueQueue* VST3_API ParamChanges::addParameterData(const ParamID* id, int32* index)
{
    if (!id) return nullptr;
    for (int32 i = 0; i < used; ++i)
        if (queues[std::size_t(i)].id == *id) {
            if (index) *index = i;
            return &queues[std::size_t(i)];
        }
    if (used == static_cast<int32>(queues.size())) return nullptr;
    ParamQueue& queue = queues[std::size_t(used)];
    queue.id = *id;
    // clear() keeps the capacity, so a queue used again still has its reserved room.
    queue.points.clear();
    if (index) *index = used;
    ++used;
    return &queue;
}

// A point that finds no queue or no room is dropped without notice.
void ParamChanges::add(ParamID id, int32 offset, double value)
{
    if (IParamValueQueue* queue = addParameterData(&id, nullptr)) queue->addPoint(offset, value, nullptr);
}

void ParamChanges::clear()
{
    for (int32 i = 0; i < used; ++i) queues[std::size_t(i)].points.clear();
    used = 0;
}

// The last value is the one added last, whatever its offset. On false, value and offset are left
// untouched.
bool ParamChanges::lastValue(ParamID id, double& value, int32* offset) const
{
    for (int32 i = 0; i < used; ++i) {
        const ParamQueue& queue = queues[std::size_t(i)];
        if (queue.id != id || queue.points.empty()) continue;
        value = queue.points.back().second;
        if (offset) *offset = queue.points.back().first;
        return true;
    }
    return false;
}

tresult VST3_API RecordingHandler::queryInterface(const TUID iid, void** object)
{
    if (answerIf<IComponentHandler>(iid, object, this) == kResultOk) return kResultOk;
    if (answerIf<IUnitHandler>(iid, object, this) == kResultOk) return kResultOk;
    // Both bases bring an FUnknown of their own, so one has to be named. Using the same one each
    // time gives the object a single identity.
    return answerIf<FUnknown>(iid, object, static_cast<IComponentHandler*>(this));
}

tresult VST3_API RecordingHandler::beginEdit(ParamID id)
{
    calls.push_back("begin " + std::to_string(id));
    return kResultOk;
}

tresult VST3_API RecordingHandler::performEdit(ParamID id, ParamValue value)
{
    char text[64];
    // Six significant digits are kept, so 0.1234567 is recorded as 0.123457, and tests have to
    // expect the rounded text.
    std::snprintf(text, sizeof text, "perform %u %.6g", unsigned(id), value);
    calls.emplace_back(text);
    return kResultOk;
}

tresult VST3_API RecordingHandler::endEdit(ParamID id)
{
    calls.push_back("end " + std::to_string(id));
    return kResultOk;
}

tresult VST3_API RecordingHandler::restartComponent(int32 flags)
{
    calls.push_back("restart " + std::to_string(flags));
    return kResultOk;
}

tresult VST3_API RecordingHandler::notifyProgramListChange(ProgramListID listId, int32 program)
{
    calls.push_back("programs " + std::to_string(listId) + " " + std::to_string(program));
    return kResultOk;
}

tresult VST3_API HostApplication::queryInterface(const TUID iid, void** object)
{
    if (answerIf<IHostApplication>(iid, object, this) == kResultOk) return kResultOk;
    return answerIf<FUnknown>(iid, object, this);
}

tresult VST3_API HostApplication::getName(String128 name)
{
    const char text[] = "Vexmora test host";
    // sizeof counts the closing zero, so the loop copies the terminator too.
    for (std::size_t i = 0; i < sizeof text; ++i) name[i] = static_cast<char16>(text[i]);
    return kResultOk;
}

tresult VST3_API HostApplication::createInstance(TUID, TUID, void** object)
{
    if (object) *object = nullptr;
    return kNotImplemented;
}

tresult VST3_API RunLoopFrame::queryInterface(const TUID iid, void** object)
{
    if (answerIf<IPlugFrame>(iid, object, this) == kResultOk) return kResultOk;
    if (answerIf<IRunLoop>(iid, object, this) == kResultOk) return kResultOk;
    return answerIf<FUnknown>(iid, object, static_cast<IPlugFrame*>(this));
}

tresult VST3_API RunLoopFrame::resizeView(IPlugView* view, ViewRect* newSize)
{
    if (!view || !newSize) return kInvalidArgument;
    // The size is recorded before the view is asked, so one that the view refuses is listed as
    // well. onSize runs inside the plug-in's own call to resizeView.
    resizes.push_back(*newSize);
    return view->onSize(newSize);
}

namespace {
// The steady clock keeps timers right when the system time is changed.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

tresult VST3_API RunLoopFrame::registerEventHandler(IEventHandler* handler, int fd)
{
    if (!handler || fd < 0) return kInvalidArgument;
    watches.push_back({handler, fd});
    return kResultOk;
}

tresult VST3_API RunLoopFrame::unregisterEventHandler(IEventHandler* handler)
{
    // One handler may watch several descriptors; this removes them all.
    std::erase_if(watches, [handler](const Watch& watch) { return watch.handler == handler; });
    return kResultOk;
}

tresult VST3_API RunLoopFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds)
{
    // A period of 0 would be due again at once in every round, so it is refused. The first call
    // comes one full period after registration.
    if (!handler || milliseconds == 0) return kInvalidArgument;
    timers.push_back({handler, milliseconds, nowMs() + double(milliseconds)});
    return kResultOk;
}

tresult VST3_API RunLoopFrame::unregisterTimer(ITimerHandler* handler)
{
    std::erase_if(timers, [handler](const Timer& timer) { return timer.handler == handler; });
    return kResultOk;
}

// Each round calls what is due from a copy of the lists, skipping handlers
// removed meanwhile by an earlier call of the same round.
void RunLoopFrame::run(int milliseconds)
{
    // The time is checked between rounds only, so a slow handler can carry the run past its end.
    const double end = nowMs() + milliseconds;
    while (nowMs() < end) {
        std::vector<pollfd> fds;
        for (const Watch& watch : watches) fds.push_back({watch.fd, POLLIN, 0});
        double next = end;
        for (const Timer& timer : timers) next = std::min(next, timer.due);
        // Waits until the earliest timer or the end, in whole milliseconds: 2.7 ms becomes 2. An
        // overdue timer gives 0, since a negative wait would make poll block without limit.
        const int wait = std::max(0, int(next - nowMs()));
        ::poll(fds.data(), fds.size(), wait);
        // No handler has run since fds was filled, so entry i of both lists is the same watch.
        const std::vector<Watch> watched = watches;
        for (std::size_t i = 0; i < fds.size() && i < watched.size(); ++i) {
            // poll reports errors and hang-ups unasked; the handler is called for them too, so
            // that it can notice a closed descriptor.
            if (!(fds[i].revents & (POLLIN | POLLERR | POLLHUP))) continue;
            const bool still = std::any_of(watches.begin(), watches.end(),
                                           [&](const Watch& w) { return w.handler == watched[i].handler; });
            if (still) watched[i].handler->onFDIsSet(watched[i].fd);
        }
        // Taken after the descriptor handlers, so that timers falling due while they ran are
        // called in this round.
        const double now = nowMs();
        const std::vector<Timer> due = timers;
        for (const Timer& timer : due) {
            if (timer.due > now) continue;
            auto live = std::find_if(timers.begin(), timers.end(),
                                     [&](const Timer& t) { return t.handler == timer.handler; });
            if (live == timers.end()) continue;
            // Counted from now and not from the old due time, so a late timer is called once and
            // does not catch up: period 10, due at 100 and reached at 135, it is next due at 145.
            // This is set before onTimer, which may change the list and leave live dangling.
            live->due = now + double(live->period);
            timer.handler->onTimer();
        }
    }
}

// Each failure leaves factory() null and the reason in error(). For "/tmp/Foo.vst3" the library is
// Foo.so in the platform's folder under Contents.
Vst3Module::Vst3Module(const std::string& bundle)
{
    const std::string path = bundle + "/Contents/" VST3_PLATFORM_FOLDER "/" + baseName(bundle) + ".so";
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test. RTLD_LOCAL
    // keeps the module's symbols from serving libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        problem = dlerror();
        return;
    }
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(library, kModuleEntryName));
    auto exitProc = reinterpret_cast<ModuleExitProc>(dlsym(library, kModuleExitName));
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(library, kGetFactoryName));
    if (!entry || !exitProc || !getFactory) {
        problem = "an export is missing";
        return;
    }
    // The module's entry has to succeed before the factory is asked for.
    if (!entry(library)) {
        problem = "ModuleEntry answered false";
        return;
    }
    pluginFactory = getFactory();
    if (!pluginFactory) problem = "no factory";
}

Vst3Module::~Vst3Module()
{
    // The factory's code lives in the library, so it is released before the exit call and dlclose.
    if (pluginFactory) pluginFactory->release();
    if (library) {
        if (auto exitProc = reinterpret_cast<ModuleExitProc>(dlsym(library, kModuleExitName))) exitProc();
        dlclose(library);
    }
}

// When a step fails, the constructor returns early and usable() is false, so tests check that
// before they process. silence holds two channels of maxBlock samples, one after the other.
Vst3Instance::Vst3Instance(IPluginFactory* factory, double rate, int maxBlock)
    : maxBlock(maxBlock), silence(std::size_t(maxBlock) * 2)
{
    PClassInfo info{};
    void* object = nullptr;
    if (!factory || factory->getClassInfo(0, &info) != kResultOk ||
        factory->createInstance(info.cid, IComponent::iid.bytes, &object) != kResultOk)
        return;
    component = static_cast<IComponent*>(object);
    component->initialize(&host);
    processor = queryAs<IAudioProcessor>(component);
    // The controller is asked of the component itself, so an effect that keeps it in a separate
    // class is not usable here.
    controller = queryAs<IEditController>(component);
    if (!usable()) return;
    controller->initialize(&host);
    controller->setComponentHandler(&handler);
    // VST 3 wants the setup while the component is inactive, then setActive, then setProcessing;
    // the destructor undoes the last two in reverse.
    ProcessSetup setup{kRealtime, kSample32, maxBlock, rate};
    processor->setupProcessing(&setup);
    component->setActive(1);
    processor->setProcessing(1);
    context.sampleRate = rate;
    context.tempo = 120.0;
    // Only the tempo is flagged as valid.
    context.state = ProcessContext::kTempoValid;
}

Vst3Instance::~Vst3Instance()
{
    if (processor) {
        processor->setProcessing(0);
        component->setActive(0);
        processor->release();
    }
    if (controller) {
        // handler is a member of this instance, so the controller must let go of it before it is
        // destroyed.
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
    }
    if (component) {
        component->terminate();
        component->release();
    }
}

// frames must not exceed maxBlock, the size given at setup. With no inputs and maxBlock 512, the
// left channel reads silence from 0 and the right from 512.
tresult Vst3Instance::process(const float* const* inputs, float* const* outputs, int frames, ParamChanges* changes,
                              ParamChanges* outputChanges)
{
    float* in[2] = {const_cast<float*>(inputs ? inputs[0] : silence.data()),
                    const_cast<float*>(inputs ? inputs[1] : silence.data() + maxBlock)};
    // The buses are filled again for each block because in lives only as long as this call.
    inputBus.numChannels = 2;
    inputBus.channelBuffers32 = in;
    outputBus.numChannels = 2;
    outputBus.channelBuffers32 = const_cast<float**>(outputs);
    // Fields not set below stay zero or null.
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;
    data.inputParameterChanges = changes;
    data.outputParameterChanges = outputChanges;
    data.processContext = &context;
    const tresult result = processor->process(&data);
    // Moved on after the call, so the first block starts at 0 and, after 512 frames, the next at
    // 512. It moves even when the plug-in reports a failure.
    context.projectTimeSamples += frames;
    return result;
}

// A small step makes the plug-in's writes come up short, which shows whether it goes on until all
// is written. An empty result means that getState failed or wrote nothing.
std::vector<std::uint8_t> Vst3Instance::state(int step)
{
    MemoryStream stream({}, step);
    if (component->getState(&stream) != kResultOk) return {};
    return stream.bytes;
}

tresult Vst3Instance::setState(std::vector<std::uint8_t> bytes, int step)
{
    // The stream starts at position 0 and ends with this call, so the plug-in has to read all it
    // needs before it returns.
    MemoryStream stream(std::move(bytes), step);
    return component->setState(&stream);
}

}  // namespace vst3test
