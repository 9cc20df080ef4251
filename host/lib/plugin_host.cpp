/*
 * Loads plug-ins and serves as the one callback they all share. load ties each effect record to a
 * PluginInstance, and the static callback uses that tie to find the instance and pass the call to
 * its host's answer. While an entry point runs there is no tie yet, so the thread-local
 * loadingInstance stands in. answer replies from the host settings and the instance's state, then
 * logs the call if recording is on.
 */
#include "host/lib/plugin_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

#include "host/lib/plugin_instance.h"

namespace vsthost {

namespace {

// The instance whose entry point is running: its callbacks come before the
// record exists, or with a record we have not tagged yet.
thread_local PluginInstance* loadingInstance = nullptr;

// Host strings go into the plug-in's 64-byte buffers.
void writeHostString(void* destination, const char* text)
{
    if (!destination) return;
    // snprintf counts the terminator within the limit, so a longer text is cut and still ends
    // properly.
    std::snprintf(static_cast<char*>(destination), kVstMaxVendorStrLen, "%s", text);
}

}  // namespace

PluginHost::PluginHost(HostSettings settings) : hostSettings(settings) {}

PluginHost::~PluginHost()
{
    while (!instances.empty()) unload(instances.back().get());
}

PluginInstance* PluginHost::load(const std::string& path, std::string& error)
{
    ModuleLibrary library = ModuleLibrary::open(path, error);
    if (!library.isLoaded()) return nullptr;

    void* entry = library.symbol("VSTPluginMain");
    if (!entry) entry = library.symbol("main");
    if (!entry) {
        error = path + " exports neither VSTPluginMain nor main";
        return nullptr;
    }

    // The instance must exist before the entry point is called, because callbacks made from there
    // are answered with its id, sample rate and block size. It takes over the library, so each
    // failing return below also releases the module. The id is used up even then.
    auto instance = std::make_unique<PluginInstance>(*this, nextId++, path, std::move(library));
    // The previous value is kept and put back, so a load made from within another plug-in's entry
    // point leaves the outer one with its own instance.
    PluginInstance* const outer = std::exchange(loadingInstance, instance.get());
    AEffect* effect = reinterpret_cast<VstEntryProc>(entry)(&PluginHost::callback);
    loadingInstance = outer;

    if (!effect) {
        error = "the entry point of " + path + " returned no effect";
        return nullptr;
    }
    // The magic is checked before attach writes to the record or anything calls through it.
    if (effect->magic != kEffectMagic) {
        char text[96];
        std::snprintf(text, sizeof text, " returned a record with magic 0x%08x, not 'VstP'",
                      static_cast<unsigned>(effect->magic));
        error = path + text;
        return nullptr;
    }
    instance->attach(effect);
    instances.push_back(std::move(instance));
    return instances.back().get();
}

void PluginHost::unload(PluginInstance* instance)
{
    auto found = std::find_if(instances.begin(), instances.end(),
                              [instance](const auto& held) { return held.get() == instance; });
    // A pointer this host doesn't hold, null included, is ignored. It is only compared, not
    // followed.
    if (found == instances.end()) return;
    (*found)->close();
    instances.erase(found);
}

std::size_t PluginHost::countCalls(VstInt32 opcode) const
{
    return static_cast<std::size_t>(
        std::count_if(callLog.begin(), callLog.end(), [opcode](const HostCall& call) { return call.opcode == opcode; }));
}

// Compares whole strings, case included: "sendVstEvents" gives 1, "offline" gives -1, and a null
// or unlisted text gives 0.
VstIntPtr PluginHost::canDoAnswer(const char* text)
{
    if (!text) return 0;
    // What this host does: it sends MIDI events to the plug-in.
    static const char* const yes[] = {"sendVstEvents", "sendVstMidiEvent"};
    // What it knows of and doesn't do.
    static const char* const no[] = {"sendVstTimeInfo",
                                     "receiveVstEvents",
                                     "receiveVstMidiEvent",
                                     "reportConnectionChanges",
                                     "acceptIOChanges",
                                     "sizeWindow",
                                     "asyncProcessing",
                                     "offline",
                                     "supplyIdle",
                                     "supportShell",
                                     "openFileSelector",
                                     "closeFileSelector",
                                     "startStopProcess",
                                     "shellCategory",
                                     "editFile",
                                     "sendVstMidiEventFlagIsRealtime"};
    for (const char* known : yes)
        if (std::strcmp(text, known) == 0) return 1;
    for (const char* known : no)
        if (std::strcmp(text, known) == 0) return -1;
    return 0;
}

VstIntPtr VSTCALLBACK PluginHost::callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                           float opt)
{
    // The tag in the record comes first, so an effect already attached reaches its own instance
    // even while another is being loaded.
    PluginInstance* caller =
        effect && effect->resvd1 ? reinterpret_cast<PluginInstance*>(effect->resvd1) : loadingInstance;
    // With neither a tag nor a load in progress there is no host to ask, so the call gets 0 and
    // isn't logged.
    if (!caller) return 0;
    return caller->host().answer(*caller, effect, opcode, index, value, ptr, opt);
}

VstIntPtr PluginHost::answer(PluginInstance& caller, AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                             void* ptr, float opt)
{
    VstIntPtr result = 0;
    std::string text;
    switch (opcode) {
    case audioMasterVersion: result = hostSettings.versionAnswer; break;
    case audioMasterGetSampleRate: result = static_cast<VstIntPtr>(caller.sampleRate()); break;
    case audioMasterGetBlockSize: result = caller.blockSize(); break;
    // In VST 2 terms 2 is the realtime audio thread and 1 the user thread; here the choice follows
    // whether a processing call is running on the instance.
    case audioMasterGetCurrentProcessLevel: result = caller.isProcessing() ? 2 : 1; break;
    case audioMasterGetVendorString:
        writeHostString(ptr, kHostVendor);
        text = kHostVendor;
        result = 1;
        break;
    case audioMasterGetProductString:
        writeHostString(ptr, kHostProduct);
        text = kHostProduct;
        result = 1;
        break;
    case audioMasterGetVendorVersion: result = kHostVendorVersion; break;
    case audioMasterCanDo:
        if (ptr) text = static_cast<const char*>(ptr);
        result = canDoAnswer(static_cast<const char*>(ptr));
        break;
    case audioMasterWantMidi:
    case audioMasterUpdateDisplay: result = 1; break;
    default: break;
    }
    // Opcodes without a case are logged too, with the result 0. The text is a copy, so the entry
    // doesn't depend on the plug-in's buffer after the call.
    if (recording) callLog.push_back({caller.id(), opcode, index, value, opt, effect == nullptr, std::move(text)});
    return result;
}

}  // namespace vsthost
