// What the module's entry point does: one effect per call, or null.
#pragma once

#include "platform/vst2/aeffect.h"

AEffect* createEffectInstance(audioMasterCallback host);
