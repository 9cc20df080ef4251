// PLACEHOLDER: replaced by the engine work.
#include "plugin/effect_plugin.h"

void EffectPlugin::createEngine() { engineBusy = false; }
void EffectPlugin::resetEngineState() {}
void EffectPlugin::destroyEngine() {}
void EffectPlugin::processBlock(float**, float**, VstInt32, bool) {}
