#include "plugin/create_effect.h"

#include <new>

#include "plugin/effect_plugin.h"

AEffect* createEffectInstance(audioMasterCallback host)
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
