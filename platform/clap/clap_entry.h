// The module's entry, its plug-in factory, the plug-in descriptor, the
// plug-in's own function table and the host's.
#pragma once

#include <cstdint>

#include "platform/clap/clap_process.h"
#include "platform/clap/clap_types.h"

namespace clap {

// The module exports one data symbol of this type, named clap_entry.
struct PluginEntry {
    Version version;
    // First call into the module, maybe repeated before deinit (counted);
    // never beside any other call into the module. path is the module's
    // file. No user interface, no waiting. False: nothing else may be called.
    bool(CLAP_CALL* init)(const char* path);
    // After it only init.
    void(CLAP_CALL* deinit)();
    // Any thread: the factory of that id, null for an unknown one.
    const void*(CLAP_CALL* getFactory)(const char* factoryId);
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";
inline constexpr char kPresetDiscoveryFactoryId[] = "clap.preset-discovery-factory/2";
inline constexpr char kPresetDiscoveryFactoryCompatId[] = "clap.preset-discovery-factory/draft-2";

struct PluginDescriptor {
    Version version;
    const char* id;  // reverse-domain, compared exactly; mandatory
    const char* name;  // mandatory
    const char* vendor;
    const char* url;
    const char* manualUrl;
    const char* supportUrl;
    const char* versionText;
    const char* description;
    const char* const* features;  // null-terminated
};

struct Host;
struct Plugin;

// Every slot any thread.
struct PluginFactory {
    std::uint32_t(CLAP_CALL* getPluginCount)(const PluginFactory* factory);
    // Owned by the module, valid until deinit; null for a bad index.
    const PluginDescriptor*(CLAP_CALL* getPluginDescriptor)(const PluginFactory* factory, std::uint32_t index);
    // host stays valid until destroy; no host function may be called from
    // inside. Null for an unknown id or a failure.
    const Plugin*(CLAP_CALL* createPlugin)(const PluginFactory* factory, const Host* host, const char* pluginId);
};

struct Plugin {
    const PluginDescriptor* desc;
    void* pluginData;
    // main. The host's extensions may be asked for from here on; false: the
    // host destroys.
    bool(CLAP_CALL* init)(const Plugin* plugin);
    // main, !active.
    void(CLAP_CALL* destroy)(const Plugin* plugin);
    // main, !active. Every later block has min..max frames at this rate.
    bool(CLAP_CALL* activate)(const Plugin* plugin, double sampleRate, std::uint32_t minFrames,
                              std::uint32_t maxFrames);
    // main, active.
    void(CLAP_CALL* deactivate)(const Plugin* plugin);
    // audio, active, not processing (some hosts call both from main).
    bool(CLAP_CALL* startProcessing)(const Plugin* plugin);
    // audio, active, processing.
    void(CLAP_CALL* stopProcessing)(const Plugin* plugin);
    // audio, active: clear buffers and voices, keep values.
    void(CLAP_CALL* reset)(const Plugin* plugin);
    // audio, active, processing. The record's pointers live for the call.
    ProcessStatus(CLAP_CALL* process)(const Plugin* plugin, const Process* block);
    // any, after init: the extension of that id, null for an unknown one.
    const void*(CLAP_CALL* getExtension)(const Plugin* plugin, const char* id);
    // main: answers the host's requestCallback.
    void(CLAP_CALL* onMainThread)(const Plugin* plugin);
};

struct Host {
    Version version;
    void* hostData;
    const char* name;  // mandatory
    const char* vendor;
    const char* url;
    const char* versionText;  // mandatory
    // any, not before the plug-in's init: null for an extension not offered.
    const void*(CLAP_CALL* getExtension)(const Host* host, const char* id);
    // any.
    void(CLAP_CALL* requestRestart)(const Host* host);
    void(CLAP_CALL* requestProcess)(const Host* host);
    // any: one onMainThread soon.
    void(CLAP_CALL* requestCallback)(const Host* host);
};

}  // namespace clap

namespace clap {

// Descriptor features: one main category, then sub-types and channel hints.
inline constexpr char kFeatureInstrument[] = "instrument";
inline constexpr char kFeatureAudioEffect[] = "audio-effect";
inline constexpr char kFeatureNoteEffect[] = "note-effect";
inline constexpr char kFeatureAnalyzer[] = "analyzer";
inline constexpr char kFeatureDelay[] = "delay";
inline constexpr char kFeatureModulation[] = "modulation";
inline constexpr char kFeatureMono[] = "mono";
inline constexpr char kFeatureStereo[] = "stereo";

}  // namespace clap
