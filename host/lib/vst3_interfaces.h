// Every VST 3 declaration the host side uses, in one place.
#pragma once

#include "platform/vst3/base.h"
#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/events.h"
#include "platform/vst3/factory.h"
#include "platform/vst3/messages.h"
#include "platform/vst3/parameter_changes.h"
#include "platform/vst3/processor.h"
#include "platform/vst3/units.h"
#include "platform/vst3/view.h"
