// PLACEHOLDER: replaced by the presets work.
#include "plugin/effect_plugin.h"

void EffectPlugin::handleCommand(VstInt32, float) {}
