// PLACEHOLDER: replaced by the presets work.
#include "plugin/effect_plugin.h"

std::string EffectPlugin::bankFilePath() const { return {}; }
void EffectPlugin::loadFactoryPrograms() {}
void EffectPlugin::loadBankAtConstruction() {}
