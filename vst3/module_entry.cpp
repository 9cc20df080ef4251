// The module's exports: the factory, and the load and unload hooks each
// system's hosts call around it (nothing to do in either: the factory is a
// static object and every instance frees its own memory).
#include "platform/vst3/factory.h"
#include "vst3/plugin_factory.h"

#if defined(_WIN32)
// Exported undecorated by the module-definition file.
extern "C" vst3::IPluginFactory* VST3_API GetPluginFactory() { return vst3plugin::pluginFactory(); }
extern "C" bool VST3_API InitDll() { return true; }
extern "C" bool VST3_API ExitDll() { return true; }
#else
#define VEXMORA_EXPORT extern "C" __attribute__((visibility("default")))
VEXMORA_EXPORT vst3::IPluginFactory* GetPluginFactory() { return vst3plugin::pluginFactory(); }
VEXMORA_EXPORT bool ModuleEntry(void*) { return true; }
VEXMORA_EXPORT bool ModuleExit() { return true; }
#endif
