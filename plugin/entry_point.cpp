// The module's exports.
#include "plugin/create_effect.h"

#if defined(_WIN32)
// Exported by the module-definition files: as "main" from the 32-bit module,
// under its own name and as "main" from the 64-bit one.
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host) { return createEffectInstance(host); }
#else
// Linux hosts look up VSTPluginMain, older ones main; C++ allows no function
// of that name returning a pointer, so the second export takes it by label.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return createEffectInstance(host);
}
extern "C" __attribute__((visibility("default"))) AEffect* vexmoraMainAlias(audioMasterCallback host) asm("main");
extern "C" AEffect* vexmoraMainAlias(audioMasterCallback host) { return createEffectInstance(host); }
#endif
