// The module's entry point: one effect per call.
#include <new>

#include "plugin/effect_plugin.h"

namespace {

AEffect* createEffect(audioMasterCallback host)
{
    // A null callback is no host at all (the module run as a program, say).
    if (!host) return nullptr;
    if (host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
    auto* effect = new (std::nothrow) EffectPlugin(host);
    if (!effect) return nullptr;
    if (editorCreationFailedFlag()) {
        delete effect;
        return nullptr;
    }
    return effect->getAeffect();
}

}  // namespace

#if defined(_WIN32)
// Exported as "main" by the module-definition file.
extern "C" AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback host) { return createEffect(host); }
#else
// Linux hosts look up VSTPluginMain, older ones main; C++ allows no function
// of that name returning a pointer, so the second export takes it by label.
extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    return createEffect(host);
}
extern "C" __attribute__((visibility("default"))) AEffect* vexmoraMainAlias(audioMasterCallback host) asm("main");
extern "C" AEffect* vexmoraMainAlias(audioMasterCallback host) { return createEffect(host); }
#endif
