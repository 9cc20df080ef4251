// PLACEHOLDER: replaced by the engine work.
#include "plugin/effect_plugin.h"

VstInt32 EffectPlugin::processEvents(VstEvents*) { return 1; }
void EffectPlugin::dispatchDueEvents(VstInt32) {}
void EffectPlugin::handleMidiEvent(const VstMidiEvent&) {}
