// The module's factory: one effect class, the plug-in, which is its own
// edit controller. It lives as long as the module (a static object, so that
// loading and scanning allocate nothing and touch no file).
//
// Threads: any (the factory keeps nothing that changes but the host context).
#pragma once

#include "platform/vst3/factory.h"

namespace vst3plugin {

class PluginFactory final : public vst3::IPluginFactory3 {
public:
    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override { return 1; }
    vst3::uint32 VST3_API release() override { return 1; }

    vst3::tresult VST3_API getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 VST3_API countClasses() override { return 1; }
    vst3::tresult VST3_API getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult VST3_API createInstance(vst3::FIDString cid, vst3::FIDString iid, void** object) override;
    vst3::tresult VST3_API getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult VST3_API getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult VST3_API setHostContext(vst3::FUnknown* context) override;
};

vst3::IPluginFactory* pluginFactory();

}  // namespace vst3plugin
