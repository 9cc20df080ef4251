/*
 * Runs one CLAP plug-in from the host side: loads and checks its module, hands the plug-in a table
 * of host callbacks, and drives it through activation, blocks, flushes, state and idle work. The
 * plug-in's calls come back through free functions that find their ClapInstance in hostData and
 * leave their trace in its lists, counters and flags. Requested callbacks, timers and fds wait
 * there until idle() serves them, while parameter events gather in outputEvents until the caller
 * clears them. The order is activate, startProcessing, process, and back down through
 * stopProcessing and deactivate; the module must outlive its instances.
 */
#include "host/lib/clap_instance.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#if !defined(_WIN32)
#include <poll.h>
#endif

namespace vsthost {

namespace {

// Tells the audio role from the main role when one thread plays both: it is raised just around the
// calls into the plug-in that belong to the audio thread. Being thread_local, a block running on
// one thread does not change the answers given on another.
thread_local bool insideAudioCall = false;

// The steady clock does not jump when the system time is set, so timer due times stay comparable
// between registerTimer and idle().
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Relies on the constructor having put `this` into hostData. The pointer stays right because an
// instance can be neither copied nor moved.
ClapInstance& owner(const clap::Host* host) { return *static_cast<ClapInstance*>(host->hostData); }

// The host's extension tables: each finds its instance through hostData.
bool CLAP_CALL isMainThread(const clap::Host* host)
{
    // Both halves matter: on the main thread, but inside process(), the answer is false, since
    // that thread is then acting as the audio thread.
    return std::this_thread::get_id() == owner(host).mainThread && !insideAudioCall;
}
bool CLAP_CALL isAudioThread(const clap::Host*) { return insideAudioCall; }
const clap::HostThreadCheck kThreadCheck = {isMainThread, isAudioThread};

// Keeps one line per message, severity first: severity 2 with "low memory" is stored as "2: low
// memory". A null message becomes an empty text, because adding a null pointer to a std::string is
// undefined.
void CLAP_CALL logLine(const clap::Host* host, std::int32_t severity, const char* message)
{
    owner(host).logs.push_back(std::to_string(severity) + ": " + (message ? message : ""));
}
const clap::HostLog kLog = {logLine};

void CLAP_CALL paramsRescan(const clap::Host* host, std::uint32_t)
{
    owner(host).checkMain("params.rescan");
    ++owner(host).rescanCount;
}
void CLAP_CALL paramsClear(const clap::Host* host, clap::Id, std::uint32_t) { owner(host).checkMain("params.clear"); }
void CLAP_CALL paramsRequestFlush(const clap::Host* host)
{
    // A request from the audio thread is noted as a fault but still counted and passed on below,
    // so a test can see both the fault and its effect.
    if (owner(host).inAudioCall()) owner(host).faults.push_back("params.request_flush on the audio thread");
    ++owner(host).flushRequestCount;
    if (owner(host).onFlushRequest) owner(host).onFlushRequest();
}
const clap::HostParams kParams = {paramsRescan, paramsClear, paramsRequestFlush};

void CLAP_CALL markDirty(const clap::Host* host)
{
    owner(host).checkMain("state.mark_dirty");
    ++owner(host).markDirtyCount;
}
const clap::HostState kState = {markDirty};

void CLAP_CALL latencyChanged(const clap::Host* host) { owner(host).checkMain("latency.changed"); }
const clap::HostLatency kLatency = {latencyChanged};
void CLAP_CALL tailChanged(const clap::Host*) {}
const clap::HostTail kTail = {tailChanged};

// The gui calls are present so that the plug-in finds a full table, but nothing acts on them;
// false tells it that the request was not granted.
void CLAP_CALL guiHintsChanged(const clap::Host*) {}
bool CLAP_CALL guiRequestResize(const clap::Host*, std::uint32_t, std::uint32_t) { return false; }
bool CLAP_CALL guiRequestShow(const clap::Host*) { return false; }
bool CLAP_CALL guiRequestHide(const clap::Host*) { return false; }
void CLAP_CALL guiClosed(const clap::Host*, bool) {}
const clap::HostGui kGui = {guiHintsChanged, guiRequestResize, guiRequestShow, guiRequestHide, guiClosed};

// Ids count up from 0 and are not handed out again after unregisterTimer, so a late use of an old
// id cannot hit a newer timer.
bool CLAP_CALL registerTimer(const clap::Host* host, std::uint32_t periodMs, clap::Id* id)
{
    ClapInstance& self = owner(host);
    self.checkMain("timer.register");
    if (!id) return false;
    *id = self.nextTimerId++;
    // A period of 0 is stored as 1 ms but is due at once: registered at 5000 it is due at 5000,
    // and after idle() has run it at 5003 it is next due at 5004.
    self.timers.push_back({*id, std::max<std::uint32_t>(periodMs, 1), nowMs() + periodMs});
    return true;
}
bool CLAP_CALL unregisterTimer(const clap::Host* host, clap::Id id)
{
    ClapInstance& self = owner(host);
    self.checkMain("timer.unregister");
    const auto before = self.timers.size();
    std::erase_if(self.timers, [id](const ClapInstance::Timer& timer) { return timer.id == id; });
    // The size shrinks only if the id was found, so an unknown id gives false.
    return self.timers.size() != before;
}
const clap::HostTimerSupport kTimers = {registerTimer, unregisterTimer};

bool CLAP_CALL registerFd(const clap::Host* host, int fd, std::uint32_t flags)
{
    ClapInstance& self = owner(host);
    self.checkMain("fd.register");
    self.fds.push_back({fd, flags});
    return true;
}
// Changes the flags in place; false means that the fd was not registered. The new flags count from
// the next idle() pass, which works on a copy of the list.
bool CLAP_CALL modifyFd(const clap::Host* host, int fd, std::uint32_t flags)
{
    for (ClapInstance::Fd& watched : owner(host).fds)
        if (watched.fd == fd) {
            watched.flags = flags;
            return true;
        }
    return false;
}
bool CLAP_CALL unregisterFd(const clap::Host* host, int fd)
{
    ClapInstance& self = owner(host);
    self.checkMain("fd.unregister");
    const auto before = self.fds.size();
    std::erase_if(self.fds, [fd](const ClapInstance::Fd& watched) { return watched.fd == fd; });
    return self.fds.size() != before;
}
const clap::HostPosixFdSupport kFds = {registerFd, modifyFd, unregisterFd};

bool CLAP_CALL rescanFlagSupported(const clap::Host*, std::uint32_t) { return true; }
void CLAP_CALL audioPortsRescan(const clap::Host*, std::uint32_t) {}
const clap::HostAudioPorts kAudioPorts = {rescanFlagSupported, audioPortsRescan};
std::uint32_t CLAP_CALL supportedDialects(const clap::Host*)
{
    // The two bits are joined, so the plug-in may pick either dialect. The notes built here by
    // clapMidiEvent go out as MIDI.
    return clap::kNoteDialectClap | clap::kNoteDialectMidi;
}
void CLAP_CALL notePortsRescan(const clap::Host*, std::uint32_t) {}
const clap::HostNotePorts kNotePorts = {supportedDialects, notePortsRescan};

// Answers with a pointer to a table of static lifetime, so the plug-in may keep it. Ids are
// compared by text, not by address, since the plug-in brings its own copy of each string.
const void* CLAP_CALL hostExtension(const clap::Host* host, const char* id)
{
    const ClapInstance& self = owner(host);
    if (!id || !self.options.offerExtensions) return nullptr;
    struct Entry {
        const char* id;
        const void* table;
    };
    // An option that is switched off leaves its entry in the list with a null table: the id
    // matches and null is returned, the same answer as for an unknown id.
    const Entry entries[] = {
        {clap::kExtThreadCheck, &kThreadCheck}, {clap::kExtLog, &kLog},         {clap::kExtParams, &kParams},
        {clap::kExtState, &kState},             {clap::kExtLatency, &kLatency}, {clap::kExtTail, &kTail},
        {clap::kExtGui, &kGui},                 {clap::kExtAudioPorts, &kAudioPorts},
        {clap::kExtNotePorts, &kNotePorts},
        {clap::kExtTimerSupport, self.options.timers ? &kTimers : nullptr},
        {clap::kExtPosixFdSupport, self.options.fds ? &kFds : nullptr},
    };
    for (const Entry& entry : entries)
        if (std::strcmp(entry.id, id) == 0) return entry.table;
    return nullptr;
}

void CLAP_CALL requestRestart(const clap::Host*) {}
void CLAP_CALL requestProcess(const clap::Host*) {}
// Only raises a flag; the plug-in's onMainThread is called later, from idle().
void CLAP_CALL requestCallback(const clap::Host* host) { owner(host).callbackRequested = true; }

// The lists handed to the plug-in.
struct EventList {
    const std::vector<ClapEventBytes>* events;
    clap::InputEvents table;
};
std::uint32_t CLAP_CALL listSize(const clap::InputEvents* list)
{
    return static_cast<std::uint32_t>(static_cast<const EventList*>(list->ctx)->events->size());
}
const clap::EventHeader* CLAP_CALL listGet(const clap::InputEvents* list, std::uint32_t index)
{
    const auto& events = *static_cast<const EventList*>(list->ctx)->events;
    // The header returned lies at the start of the event's own bytes, so the plug-in can read the
    // full event behind it. An index at or past the end gives null.
    return index < events.size() ? &events[index].header() : nullptr;
}

// Copies what the host needs out of the plug-in's event, which need not outlive the call. Events
// that are neither a parameter value nor a gesture are recorded too, with paramId and value left
// at 0; readers sort them out by type.
bool CLAP_CALL pushEvent(const clap::OutputEvents* list, const clap::EventHeader* event)
{
    if (!event) return false;
    auto& sent = *static_cast<std::vector<ClapOutputEvent>*>(list->ctx);
    ClapOutputEvent record;
    record.type = event->type;
    record.time = event->time;
    record.flags = event->flags;
    // The space is checked along with the type, because type numbers only have their meaning
    // within a space. The size is checked before the cast, so that an event shorter than its type
    // is not read past its end.
    if (event->spaceId == clap::kCoreEventSpace && event->type == clap::kEventParamValue &&
        event->size >= sizeof(clap::EventParamValue)) {
        const auto& value = *reinterpret_cast<const clap::EventParamValue*>(event);
        record.paramId = value.paramId;
        record.value = value.value;
    } else if (event->spaceId == clap::kCoreEventSpace &&
               (event->type == clap::kEventParamGestureBegin || event->type == clap::kEventParamGestureEnd) &&
               event->size >= sizeof(clap::EventParamGesture)) {
        record.paramId = reinterpret_cast<const clap::EventParamGesture*>(event)->paramId;
    }
    // Room is made outside the audio path: the vector is reserved ahead.
    if (sent.size() == sent.capacity()) return false;
    sent.push_back(record);
    return true;
}

// State behind both stream tables: saveState sets `out`, loadState sets `in`, and the other one
// stays null. `step` caps a single call, which makes the plug-in cope with short reads and writes.
struct ByteStream {
    const std::vector<std::uint8_t>* in;
    std::vector<std::uint8_t>* out;
    std::size_t position;
    std::size_t step;
};
std::int64_t CLAP_CALL streamRead(const clap::InputStream* stream, void* buffer, std::uint64_t size)
{
    auto& self = *static_cast<ByteStream*>(stream->ctx);
    const std::size_t left = self.in->size() - self.position;
    // The smallest of the request, the bytes left and the step wins. With 10 bytes and a step of
    // 4, a plug-in asking for 100 gets 4, 4, 2 and then 0, which means the end of the stream.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>({size, left, self.step}));
    std::memcpy(buffer, self.in->data() + self.position, count);
    self.position += count;
    return static_cast<std::int64_t>(count);
}
std::int64_t CLAP_CALL streamWrite(const clap::OutputStream* stream, const void* buffer, std::uint64_t size)
{
    auto& self = *static_cast<ByteStream*>(stream->ctx);
    // May take less than offered: 10 bytes with a step of 4 return 4, and the plug-in has to call
    // again with the remaining 6.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, self.step));
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    self.out->insert(self.out->end(), bytes, bytes + count);
    return static_cast<std::int64_t>(count);
}

// Events differ in size by type, so each is kept as raw bytes and one vector can hold a mix. The
// event has to be a plain struct, as it is copied byte by byte.
template <typename Event>
ClapEventBytes eventBytes(const Event& event)
{
    ClapEventBytes bytes;
    bytes.bytes.resize(sizeof event);
    std::memcpy(bytes.bytes.data(), &event, sizeof event);
    return bytes;
}

}  // namespace

ClapEventBytes clapMidiEvent(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    clap::EventMidi event{};
    event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventMidi, 0};
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    return eventBytes(event);
}

ClapEventBytes clapParamEvent(std::uint32_t time, clap::Id id, double value)
{
    clap::EventParamValue event{};
    event.header = {sizeof event, time, clap::kCoreEventSpace, clap::kEventParamValue, 0};
    event.paramId = id;
    // In CLAP, -1 is the wildcard for note, port, channel and key: the value is for the parameter
    // as a whole, not for one voice.
    event.noteId = -1;
    event.portIndex = event.channel = event.key = -1;
    event.value = value;
    return eventBytes(event);
}

std::unique_ptr<ClapModule> ClapModule::load(const std::string& path, std::string& error)
{
    const auto start = std::chrono::steady_clock::now();
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ClapModule> module(new ClapModule);
    module->file = path;
    module->library = ModuleLibrary::open(path, error);
    if (!module->library.isLoaded()) return nullptr;
    module->entryTable = static_cast<const clap::PluginEntry*>(module->library.symbol("clap_entry"));
    if (!module->entryTable) {
        error = path + " exports no clap_entry: it is no CLAP module";
        return nullptr;
    }
    if (!clap::versionIsCompatible(module->entryTable->version)) {
        error = path + " is built for a CLAP version before 1.0";
        // The destructor calls deinit wherever entryTable is set. It is cleared here, and again
        // when init fails, because deinit may only follow an init that worked.
        module->entryTable = nullptr;
        return nullptr;
    }
    if (!module->entryTable->init || !module->entryTable->init(path.c_str())) {
        error = path + ": its init failed";
        module->entryTable = nullptr;
        return nullptr;
    }
    module->factoryTable = module->entryTable->getFactory
                               ? static_cast<const clap::PluginFactory*>(
                                     module->entryTable->getFactory(clap::kPluginFactoryId))
                               : nullptr;
    // init has succeeded by now, so entryTable stays set and dropping the module on this path does
    // run deinit.
    if (!module->factoryTable || module->pluginCount() == 0) {
        error = path + " has no plug-in factory, or no plug-in in it";
        return nullptr;
    }
    // The results are dropped: the descriptors are read so that scanTime covers a full scan.
    for (std::uint32_t i = 0; i < module->pluginCount(); ++i) module->descriptor(i);
    module->scanTime = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return module;
}

ClapModule::~ClapModule()
{
    // Must come before the library is released, as the entry table and its functions live in it.
    // Members are destroyed only after this body, which gives that order.
    if (entryTable && entryTable->deinit) entryTable->deinit();
}

std::uint32_t ClapModule::pluginCount() const
{
    return factoryTable && factoryTable->getPluginCount ? factoryTable->getPluginCount(factoryTable) : 0;
}

const clap::PluginDescriptor* ClapModule::descriptor(std::uint32_t index) const
{
    return factoryTable && factoryTable->getPluginDescriptor ? factoryTable->getPluginDescriptor(factoryTable, index)
                                                             : nullptr;
}

ClapInstance::ClapInstance(ClapModule& module, const char* pluginId, ClapHostOptions hostOptions)
    : options(hostOptions), mainThread(std::this_thread::get_id())
{
    // The host table is filled in before createPlugin because the plug-in may call back into it
    // while it is created and initialised.
    host.version = clap::kVersion;
    host.hostData = this;
    host.name = "vexmora-host";
    host.vendor = "Orbanel";
    host.url = "";
    host.versionText = "1.0";
    host.getExtension = hostExtension;
    host.requestRestart = requestRestart;
    host.requestProcess = requestProcess;
    host.requestCallback = requestCallback;
    outputEvents.reserve(4096);
    const clap::PluginFactory& factory = module.factory();
    if (!factory.createPlugin) return;
    plugin = factory.createPlugin(&factory, &host, pluginId);
    if (!plugin) return;
    if (!plugin->init || !plugin->init(plugin)) {
        // A plug-in whose init failed still has to be destroyed. Setting the pointer to null then
        // makes ok() false and leaves the destructor nothing to do.
        if (plugin->destroy) plugin->destroy(plugin);
        plugin = nullptr;
    }
}

ClapInstance::~ClapInstance()
{
    if (!plugin) return;
    // Stops processing first if need be, then deactivates; CLAP allows destroy only on a plug-in
    // that is not active.
    deactivate();
    plugin->destroy(plugin);
}

bool ClapInstance::inAudioCall() const { return insideAudioCall; }

void ClapInstance::checkMain(const char* call)
{
    if (std::this_thread::get_id() != mainThread || insideAudioCall)
        faults.push_back(std::string(call) + " off the main thread");
}

bool ClapInstance::activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames)
{
    // A new sample rate or block size needs a fresh activation, so an active plug-in is taken down
    // first. If the plug-in then refuses, it is left inactive.
    if (active) deactivate();
    active = plugin->activate(plugin, sampleRate, minFrames, maxFrames);
    return active;
}

void ClapInstance::deactivate()
{
    if (!active) return;
    stopProcessing();
    plugin->deactivate(plugin);
    active = false;
}

bool ClapInstance::startProcessing()
{
    if (!active) return false;
    if (processing) return true;
    // start_processing and stop_processing belong to the audio thread in CLAP, so the thread check
    // has to answer that way even when the main thread makes the call.
    insideAudioCall = true;
    processing = plugin->startProcessing(plugin);
    insideAudioCall = false;
    return processing;
}

void ClapInstance::stopProcessing()
{
    if (!processing) return;
    insideAudioCall = true;
    plugin->stopProcessing(plugin);
    insideAudioCall = false;
    processing = false;
}

std::vector<std::uint32_t> ClapInstance::portChannels(bool isInput) const
{
    std::vector<std::uint32_t> channels;
    const auto* ports = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    const std::uint32_t count = ports && ports->count ? ports->count(plugin, isInput) : 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        clap::AudioPortInfo info{};
        // A port that cannot be read counts as 0 channels rather than being left out, so that
        // positions here match the plug-in's port indices.
        channels.push_back(ports->get && ports->get(plugin, i, isInput, &info) ? info.channelCount : 0);
    }
    return channels;
}

namespace {

// Cuts one flat array of channel pointers into ports. Ports of {2, 0, 1} channels get channels +
// 0, null and channels + 2, so the array must hold at least the sum, here 3 pointers. Only 32-bit
// samples are offered; the 64-bit pointer stays null.
void describePorts(std::vector<clap::AudioBuffer>& buffers, float* const* channels,
                   const std::vector<std::uint32_t>& ports)
{
    buffers.resize(ports.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        buffers[i] = {ports[i] > 0 ? const_cast<float**>(channels + next) : nullptr, nullptr, ports[i], 0, 0};
        next += ports[i];
    }
}

}  // namespace

clap::ProcessStatus ClapInstance::process(float* const* inputs, const std::vector<std::uint32_t>& inputPorts,
                                          float* const* outputs, const std::vector<std::uint32_t>& outputPorts,
                                          std::uint32_t frames, const std::vector<ClapEventBytes>& events,
                                          const clap::EventTransport* transport)
{
    // Built in two steps because the table needs the address of the list that holds it. Both event
    // lists live on the stack and are valid for this one call.
    EventList in{&events, {}};
    in.table = {&in, listSize, listGet};
    clap::OutputEvents out{&outputEvents, pushEvent};
    describePorts(inputBuffers, inputs, inputPorts);
    describePorts(outputBuffers, outputs, outputPorts);
    clap::Process block{};
    // In CLAP, -1 says that no steady sample time is available.
    block.steadyTime = -1;
    block.framesCount = frames;
    block.transport = transport;
    block.audioInputs = inputBuffers.data();
    block.audioOutputs = outputBuffers.data();
    block.audioInputsCount = static_cast<std::uint32_t>(inputBuffers.size());
    block.audioOutputsCount = static_cast<std::uint32_t>(outputBuffers.size());
    block.inEvents = &in.table;
    block.outEvents = &out;
    insideAudioCall = true;
    const clap::ProcessStatus status = plugin->process(plugin, &block);
    insideAudioCall = false;
    return status;
}

void ClapInstance::flush(const std::vector<ClapEventBytes>& events, bool withOutput)
{
    const auto* params = extension<clap::PluginParams>(clap::kExtParams);
    if (!params || !params->flush) return;
    EventList in{&events, {}};
    in.table = {&in, listSize, listGet};
    clap::OutputEvents out{&outputEvents, pushEvent};
    // CLAP puts flush on the audio thread while the plug-in is active and on the main thread
    // otherwise; the flag follows that, so the thread check answers to match.
    insideAudioCall = active;
    params->flush(plugin, &in.table, withOutput ? &out : nullptr);
    insideAudioCall = false;
}

bool ClapInstance::saveState(std::vector<std::uint8_t>& bytes, std::size_t step)
{
    const auto* state = extension<clap::PluginState>(clap::kExtState);
    if (!state || !state->save) return false;
    bytes.clear();
    // At least 1 byte a call: with a step of 0 the stream would take nothing and the plug-in could
    // not get on. The bytes are cleared beforehand, so a save replaces them; one that fails midway
    // may leave a part.
    ByteStream stream{nullptr, &bytes, 0, std::max<std::size_t>(step, 1)};
    const clap::OutputStream table{&stream, streamWrite};
    return state->save(plugin, &table);
}

bool ClapInstance::loadState(const std::vector<std::uint8_t>& bytes, std::size_t step)
{
    const auto* state = extension<clap::PluginState>(clap::kExtState);
    if (!state || !state->load) return false;
    ByteStream stream{&bytes, nullptr, 0, std::max<std::size_t>(step, 1)};
    const clap::InputStream table{&stream, streamRead};
    return state->load(plugin, &table);
}

void ClapInstance::idle()
{
    if (callbackRequested) {
        // Cleared before the call, so that a request made from inside onMainThread survives and is
        // served by the next idle().
        callbackRequested = false;
        if (plugin->onMainThread) plugin->onMainThread(plugin);
    }
    const std::int64_t now = nowMs();
    if (const auto* timer = extension<clap::PluginTimerSupport>(clap::kExtTimerSupport)) {
        // A copy: the plug-in may register or unregister from inside.
        const std::vector<Timer> due = timers;
        for (const Timer& entry : due) {
            if (entry.nextDueMs > now) continue;
            // The due time is set in the live list, before the callback, and counts from now. A 30
            // ms timer due at 990 and seen at 1000 is next due at 1030, so missed ticks are not
            // made up.
            for (Timer& live : timers)
                if (live.id == entry.id) live.nextDueMs = now + live.periodMs;
            timer->onTimer(plugin, entry.id);
        }
    }
#if !defined(_WIN32)
    if (const auto* fdSupport = extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport)) {
        // Copied for the same reason as the timers: onFd may change the list while it is being
        // walked.
        const std::vector<Fd> watched = fds;
        for (const Fd& entry : watched) {
            pollfd probe{entry.fd, 0, 0};
            if (entry.flags & clap::kFdRead) probe.events |= POLLIN;
            if (entry.flags & clap::kFdWrite) probe.events |= POLLOUT;
            // With a timeout of 0, poll returns at once; 0 means nothing is ready and a negative
            // value an error, and both skip this fd.
            if (::poll(&probe, 1, 0) <= 0) continue;
            std::uint32_t ready = 0;
            if (probe.revents & POLLIN) ready |= clap::kFdRead;
            if (probe.revents & POLLOUT) ready |= clap::kFdWrite;
            // poll reports these two even when they were not asked for. A pipe watched for reading
            // whose writer has closed thus reaches the plug-in with the error flag.
            if (probe.revents & (POLLERR | POLLHUP)) ready |= clap::kFdError;
            fdSupport->onFd(plugin, entry.fd, ready);
        }
    }
#endif
}

}  // namespace vsthost
