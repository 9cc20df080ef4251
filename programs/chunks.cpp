// PLACEHOLDER: replaced by the presets work.
#include "plugin/effect_plugin.h"

VstInt32 EffectPlugin::getChunk(void** data, bool isPreset)
{
    if (isPreset) {
        *data = &bank.programs[getProgram()];
        return VstInt32(kProgramRecordSize);
    }
    *data = &bank;
    return VstInt32(kBankImageSize);
}
VstInt32 EffectPlugin::setChunk(void*, VstInt32, bool) { return 1; }
void EffectPlugin::loadBankImage(const void*, VstInt32) {}
