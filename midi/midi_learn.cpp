// PLACEHOLDER: replaced by the presets work.
#include "plugin/effect_plugin.h"

void EffectPlugin::handleLearnCommand(float) {}
void EffectPlugin::loadRegistrySettings() {}
