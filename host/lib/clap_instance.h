// Our CLAP host: a module loaded and scanned (ClapModule) and one plug-in
// instance of it (ClapInstance) behind a host table that answers the
// extensions a host offers (thread check by real thread identity, log,
// params, state, latency, tail, gui, timers, fds, audio and note ports), or
// none of them, to rehearse a host that offers nothing. It sees plug-ins only
// through the binary interface.
//
// Threads: everything on the thread that made the instance (the main
// thread), except process and flush-while-active, which a block loop may run
// on a thread of its own (the audio thread, as the host's thread check says).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/lib/module_library.h"
#include "platform/clap/clap_entry.h"
#include "platform/clap/clap_events.h"
#include "platform/clap/clap_extensions.h"
#include "platform/clap/clap_process.h"

namespace vsthost {

class ClapModule {
public:
    // Loads the file (RTLD_NOW), finds clap_entry, checks its version, calls
    // init and asks for the plug-in factory; null with error set on failure.
    static std::unique_ptr<ClapModule> load(const std::string& path, std::string& error);
    ~ClapModule();  // deinit, then the file is let go

    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap::PluginEntry& entry() const { return *entryTable; }
    const clap::PluginFactory& factory() const { return *factoryTable; }
    std::uint32_t pluginCount() const;
    const clap::PluginDescriptor* descriptor(std::uint32_t index) const;
    const std::string& path() const { return file; }
    // From dlopen to the last descriptor read, in milliseconds.
    double scanMilliseconds() const { return scanTime; }

private:
    ClapModule() = default;

    ModuleLibrary library;
    std::string file;
    const clap::PluginEntry* entryTable = nullptr;
    const clap::PluginFactory* factoryTable = nullptr;
    double scanTime = 0.0;
};

// One event of any type as bytes, for the lists our host builds.
struct ClapEventBytes {
    std::vector<std::uint8_t> bytes;
    const clap::EventHeader& header() const { return *reinterpret_cast<const clap::EventHeader*>(bytes.data()); }
    std::uint32_t time() const { return header().time; }
};
ClapEventBytes clapMidiEvent(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
ClapEventBytes clapParamEvent(std::uint32_t time, clap::Id id, double value);

// A parameter event or gesture the plug-in sent.
struct ClapOutputEvent {
    std::uint16_t type = 0;
    std::uint32_t time = 0;
    std::uint32_t flags = 0;
    clap::Id paramId = 0;
    double value = 0.0;
};

struct ClapHostOptions {
    bool offerExtensions = true;  // false: the host answers null for every extension
    bool timers = true;           // with offerExtensions: timer support offered
    bool fds = true;              // with offerExtensions: fd support offered
};

class ClapInstance {
public:
    // create_plugin and init; ok() says whether both worked.
    ClapInstance(ClapModule& module, const char* pluginId, ClapHostOptions options = {});
    ~ClapInstance();  // stops, deactivates and destroys

    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    bool ok() const { return plugin != nullptr; }
    const clap::Plugin& table() const { return *plugin; }
    template <typename Table>
    const Table* extension(const char* id) const
    {
        return plugin->getExtension ? static_cast<const Table*>(plugin->getExtension(plugin, id)) : nullptr;
    }

    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    bool isActive() const { return active; }
    bool startProcessing();
    void stopProcessing();

    // One block: events sorted by time; the channels of every port one after
    // the other, ports holding the counts given (a port of 0 channels gets
    // none); inputs and outputs may be the same buffers. The plug-in's
    // events are added to sent(). Audio thread.
    clap::ProcessStatus process(float* const* inputs, const std::vector<std::uint32_t>& inputPorts,
                                float* const* outputs, const std::vector<std::uint32_t>& outputPorts,
                                std::uint32_t frames, const std::vector<ClapEventBytes>& events,
                                const clap::EventTransport* transport = nullptr);
    // The channel counts of the plug-in's audio ports, in port order.
    std::vector<std::uint32_t> portChannels(bool isInput) const;
    // params' flush with these events; withOutput false passes no output list.
    void flush(const std::vector<ClapEventBytes>& events, bool withOutput = true);

    // State through streams that move at most `step` bytes a call.
    bool saveState(std::vector<std::uint8_t>& bytes, std::size_t step = SIZE_MAX);
    bool loadState(const std::vector<std::uint8_t>& bytes, std::size_t step = SIZE_MAX);

    // Main thread: runs the plug-in's requested callback, timers that are due
    // and the fds that are ready (poll without waiting).
    void idle();

    // What the plug-in told us.
    std::vector<ClapOutputEvent>& sent() { return outputEvents; }
    const std::vector<std::string>& logLines() const { return logs; }
    int dirtyMarks() const { return markDirtyCount; }
    int rescans() const { return rescanCount; }
    int flushRequests() const { return flushRequestCount; }
    // Calls made on a thread their class does not allow, as our thread check saw them.
    const std::vector<std::string>& threadFaults() const { return faults; }
    std::size_t timerCount() const { return timers.size(); }
    std::size_t fdCount() const { return fds.size(); }

    // For the host table's functions.
    struct Timer {
        clap::Id id;
        std::uint32_t periodMs;
        std::int64_t nextDueMs;
    };
    struct Fd {
        int fd;
        std::uint32_t flags;
    };
    // What the host does when the plug-in asks for a flush (any thread but
    // audio); nothing by default, as the next block flushes anyway.
    std::function<void()> onFlushRequest;

    ClapHostOptions options;
    std::thread::id mainThread;
    std::vector<std::string> logs;
    std::vector<std::string> faults;
    std::vector<Timer> timers;
    std::vector<Fd> fds;
    clap::Id nextTimerId = 0;
    bool callbackRequested = false;
    int markDirtyCount = 0;
    int rescanCount = 0;
    int flushRequestCount = 0;
    std::vector<ClapOutputEvent> outputEvents;
    bool inAudioCall() const;
    void checkMain(const char* call);

private:
    clap::Host host{};
    const clap::Plugin* plugin = nullptr;
    bool active = false;
    bool processing = false;
    std::vector<clap::AudioBuffer> inputBuffers;  // room made ahead: nothing is allocated in process
    std::vector<clap::AudioBuffer> outputBuffers;
};

}  // namespace vsthost
