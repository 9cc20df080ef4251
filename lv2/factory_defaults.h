// The values the control ports declare as lv2:default, and so the first
// values the plug-in counts as seen on them: program 0 of the factory bank,
// which a fresh effect applies unless a bank file beside the binary stands
// in. Instantiation class.
#pragma once

#include "lv2/bundle_layout.h"

namespace lv2bundle {

const float (&factoryDefaults())[kControlPortCount];

}  // namespace lv2bundle
