// The host side of the VST 2 interface: loads modules, creates effect
// instances, answers their callbacks and keeps a log of every call they make.
// One host may hold several instances, of one module or of several. A host and
// its instances are used from one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/vst2/aeffect.h"

namespace vsthost {

class PluginInstance;

// One call a plug-in made to the host.
struct HostCall {
    int instance = -1;  // id of the instance that called (PluginInstance::id)
    VstInt32 opcode = 0;
    VstInt32 index = 0;
    VstIntPtr value = 0;
    float opt = 0.0f;
    bool nullEffect = false;  // no effect record passed, as during the entry point
    std::string text;         // the text asked about (can-do) or handed back (vendor, product)
};

struct HostSettings {
    VstIntPtr versionAnswer = 2400;  // what audioMasterVersion answers; 0 refuses old-style
    float sampleRate = 44100.0f;     // until an instance is told otherwise
    VstInt32 blockSize = 512;
};

inline constexpr char kHostVendor[] = "Vexmora";
inline constexpr char kHostProduct[] = "vexmora-host";
inline constexpr VstIntPtr kHostVendorVersion = 1;

class PluginHost {
public:
    explicit PluginHost(HostSettings settings = {});
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    HostSettings& settings() { return hostSettings; }

    // Loads the module and calls its entry point (VSTPluginMain, else main).
    // Returns the new instance, owned by the host, or null with error set.
    PluginInstance* load(const std::string& path, std::string& error);
    // Closes the instance (if the caller has not) and releases its module.
    void unload(PluginInstance* instance);

    std::size_t instanceCount() const { return instances.size(); }
    PluginInstance& instance(std::size_t position) { return *instances.at(position); }

    const std::vector<HostCall>& calls() const { return callLog; }
    std::size_t countCalls(VstInt32 opcode) const;
    void clearCalls() { callLog.clear(); }
    // Recording allocates; a benchmark turns it off.
    void setRecording(bool on) { recording = on; }

    // Host-side answers to audioMasterCanDo: 1, -1 or 0 for strings we don't know.
    static VstIntPtr canDoAnswer(const char* text);

private:
    static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                          float opt);
    VstIntPtr answer(PluginInstance& caller, AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                     void* ptr, float opt);

    HostSettings hostSettings;
    std::vector<std::unique_ptr<PluginInstance>> instances;
    std::vector<HostCall> callLog;
    bool recording = true;
    int nextId = 0;
};

}  // namespace vsthost
