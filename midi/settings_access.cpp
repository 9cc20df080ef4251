// PLACEHOLDER: replaced by the presets work.
#include "plugin/effect_plugin.h"

bool EffectPlugin::writeRegistryNumber(const char*, const char*, std::uint32_t) { return false; }
std::uint32_t EffectPlugin::readRegistryNumber(const char*, const char*) { return 0; }
