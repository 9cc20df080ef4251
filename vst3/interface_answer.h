// The one way our objects answer queryInterface with one of their
// interfaces: a reference for the caller, the interface's address out.
//
// Any thread the object's queryInterface runs on.
#pragma once

#include "platform/vst3/base.h"

namespace vst3plugin {

template <typename Interface>
vst3::tresult answerWith(Interface* self, void** object)
{
    self->addRef();
    *object = self;
    return vst3::kResultOk;
}

}  // namespace vst3plugin
