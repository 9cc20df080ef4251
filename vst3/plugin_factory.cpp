/*
 * Describes the single effect class to a host and creates its instances. The three class-info
 * calls share one template, which fills whichever record form the host asked for, and
 * createInstance accepts only the class id those records carry. The factory itself is one static
 * object with no real reference count.
 */
#include "vst3/plugin_factory.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "interface/control_indices.h"
#include "vst3/effect_component.h"
#include "vst3/identity.h"
#include "vst3/text16.h"
#include "version/vexmora_version.h"

namespace vst3plugin {
namespace {

using namespace vst3;

// The size comes from the array itself, so a longer text is cut to fit and still ends in a 0.
template <std::size_t kSize>
void copyText(char (&field)[kSize], const char* text)
{
    std::snprintf(field, kSize, "%s", text);
}

// Overload resolution picks this one for UTF-16 fields, which lets describeClass stay the same for
// every record.
template <std::size_t kSize>
void copyText(char16 (&field)[kSize], const char* text)
{
    copyToUtf16(field, text);
}

// What every form of the class's record says, in its own kind of text.
template <typename Info>
tresult describeClass(int32 index, Info* info)
{
    if (!info || index != 0) return kInvalidArgument;
    // Fields not set below reach the host as 0.
    std::memset(info, 0, sizeof *info);
    std::memcpy(info->cid, kProcessorUid.bytes, sizeof info->cid);
    info->cardinality = PClassInfo::kManyInstances;
    copyText(info->category, kVstAudioEffectClass);
    copyText(info->name, kEffectName);
    // PClassInfo has none of these fields; an ordinary if would not compile for it.
    if constexpr (!std::is_same_v<Info, PClassInfo>) {
        copyText(info->subCategories, kSubCategories);
        copyText(info->vendor, kVendorName);
        copyText(info->version, kVersionString);
        copyText(info->sdkVersion, kSdkVersion);
    }
    return kResultOk;
}

}  // namespace

tresult VST3_API PluginFactory::queryInterface(const TUID iid, void** object)
{
    if (!object) return kInvalidArgument;
    // The factory interfaces form one chain of inheritance, so a single address serves them all.
    if (sameUid(iid, FUnknown::iid) || sameUid(iid, IPluginFactory::iid) || sameUid(iid, IPluginFactory2::iid) ||
        sameUid(iid, IPluginFactory3::iid)) {
        *object = this;
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult VST3_API PluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (!info) return kInvalidArgument;
    std::memset(info, 0, sizeof *info);
    copyText(info->vendor, kVendorName);
    info->flags = PFactoryInfo::kUnicode;
    return kResultOk;
}

tresult VST3_API PluginFactory::getClassInfo(int32 index, PClassInfo* info) { return describeClass(index, info); }

tresult VST3_API PluginFactory::getClassInfo2(int32 index, PClassInfo2* info) { return describeClass(index, info); }

tresult VST3_API PluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    return describeClass(index, info);
}

// The effect asks its host nothing through the factory.
tresult VST3_API PluginFactory::setHostContext(FUnknown*) { return kResultOk; }

tresult VST3_API PluginFactory::createInstance(FIDString cid, FIDString iid, void** object)
{
    if (!object) return kInvalidArgument;
    *object = nullptr;
    if (!sameUid(cid, kProcessorUid) || !iid) return kNoInterface;
    EffectComponent* component = EffectComponent::create();
    if (!component) return kOutOfMemory;
    // On success the caller's reference comes from queryInterface. Releasing our own then leaves
    // the caller as sole holder, or lets the component go if the interface was refused.
    const tresult result = component->queryInterface(iid, object);
    component->release();
    return result;
}

IPluginFactory* pluginFactory()
{
    // Built on the first call; the language makes that initialisation happen once even with
    // several threads calling.
    static PluginFactory factory;
    return &factory;
}

}  // namespace vst3plugin
