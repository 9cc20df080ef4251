// The module's one export, clap_entry: init and deinit, the plug-in factory
// with its one descriptor, and the plug-in table that forwards to a
// ClapEffect. init and the factory touch no file and no display.
#include "platform/clap/clap_entry.h"

#include <cstring>
#include <memory>
#include <new>

#include "clap/clap_effect.h"
#include "clap/extension_lookup.h"
#include "version/vexmora_version.h"

namespace clapedge {

namespace {

// The null entry ends the list; hosts read up to it, so new features go before it.
const char* const kFeatures[] = {clap::kFeatureAudioEffect, clap::kFeatureStereo, clap::kFeatureDelay,
                                 clap::kFeatureModulation, nullptr};

// Static storage, because the host and every instance's table keep pointers to it for as long as
// the module is loaded.
const clap::PluginDescriptor kDescriptor = {
    clap::kVersion,
    kPluginId,
    kEffectName,
    kVendorName,
    "",
    "",
    "",
    kVersionString,
    "A stereo synthesiser played by its input: cross-modulated sine oscillators, a gate and two long cross-fed "
    "delay lines",
    kFeatures,
};

ClapEffect& self(const clap::Plugin* plugin) { return ClapEffect::of(plugin); }

bool CLAP_CALL pluginInit(const clap::Plugin* plugin) { return self(plugin).init(); }
// The table lives inside the ClapEffect, so this frees the very structure the host called through;
// the plug-in pointer is dead afterwards.
void CLAP_CALL pluginDestroy(const clap::Plugin* plugin) { delete &self(plugin); }
bool CLAP_CALL pluginActivate(const clap::Plugin* plugin, double rate, std::uint32_t minFrames,
                              std::uint32_t maxFrames)
{
    return self(plugin).activate(rate, minFrames, maxFrames);
}
void CLAP_CALL pluginDeactivate(const clap::Plugin* plugin) { self(plugin).deactivate(); }
bool CLAP_CALL pluginStart(const clap::Plugin* plugin) { return self(plugin).startProcessing(); }
void CLAP_CALL pluginStop(const clap::Plugin* plugin) { self(plugin).stopProcessing(); }
void CLAP_CALL pluginReset(const clap::Plugin* plugin) { self(plugin).reset(); }
clap::ProcessStatus CLAP_CALL pluginProcess(const clap::Plugin* plugin, const clap::Process* block)
{
    return block ? self(plugin).process(*block) : clap::kProcessError;
}
// The instance plays no part: the id alone selects the table, and that table's functions find
// their instance through the plug-in pointer they are passed.
const void* CLAP_CALL pluginExtension(const clap::Plugin*, const char* id) { return extensionFor(id); }
void CLAP_CALL pluginOnMainThread(const clap::Plugin* plugin) { self(plugin).onMainThread(); }

std::uint32_t CLAP_CALL factoryCount(const clap::PluginFactory*) { return 1; }

// Must agree with factoryCount: with a count of 1, index 0 is the only valid one and any other
// gives null.
const clap::PluginDescriptor* CLAP_CALL factoryDescriptor(const clap::PluginFactory*, std::uint32_t index)
{
    return index == 0 ? &kDescriptor : nullptr;
}

const clap::Plugin* CLAP_CALL factoryCreate(const clap::PluginFactory*, const clap::Host* host, const char* id)
{
    // The id and the host's CLAP version are checked before anything is built, so a refusal costs
    // no allocation and leaves nothing to free.
    if (!host || !id || std::strcmp(id, kPluginId) != 0) return nullptr;
    if (!clap::versionIsCompatible(host->version)) return nullptr;
    std::unique_ptr<ClapEffect> effect(new (std::nothrow) ClapEffect(host));
    if (!effect) return nullptr;
    // Writing through the cast is well defined because the object itself is not const; plugin()
    // merely hands out a const view. Every entry is filled before the host receives the table.
    auto* table = const_cast<clap::Plugin*>(effect->plugin());
    table->desc = &kDescriptor;
    table->init = pluginInit;
    table->destroy = pluginDestroy;
    table->activate = pluginActivate;
    table->deactivate = pluginDeactivate;
    table->startProcessing = pluginStart;
    table->stopProcessing = pluginStop;
    table->reset = pluginReset;
    table->process = pluginProcess;
    table->getExtension = pluginExtension;
    table->onMainThread = pluginOnMainThread;
    // Ownership passes to the host here and comes back through pluginDestroy. Until this point the
    // unique_ptr would free the instance on an early exit.
    return effect.release()->plugin();
}

const clap::PluginFactory kFactory = {factoryCount, factoryDescriptor, factoryCreate};

// The module keeps nothing between init and deinit, so a host may call them
// as often as it likes.
bool CLAP_CALL entryInit(const char*) { return true; }

void CLAP_CALL entryDeinit() {}

// An unknown or null id gives null, which tells the host that this module has no such factory.
const void* CLAP_CALL entryFactory(const char* id)
{
    return id && std::strcmp(id, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace

}  // namespace clapedge

extern "C" {
#if defined(_WIN32)
__declspec(dllexport)
#else
__attribute__((visibility("default")))
#endif
extern const clap::PluginEntry clap_entry;
// A const object at namespace scope is internal to its file by default; the extern declaration
// above makes it visible to the linker, and extern "C" keeps the plain name that hosts look up.
const clap::PluginEntry clap_entry = {clap::kVersion, clapedge::entryInit, clapedge::entryDeinit,
                                      clapedge::entryFactory};
}
