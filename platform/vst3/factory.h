// The VST 3 binary interface: the module's exports, the factory and the
// records it fills. The factory records have 4-byte alignment and no padding
// on every target.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

// Lays out the records a plug-in's factory fills, the factory interfaces that list and create
// classes, and the names and signatures of the module's exports. A host looks up the factory
// export by name, asks for the class count, reads a record per index and passes the chosen
// record's cid to createInstance. The three factory versions form one inheritance chain, each
// adding slots after those of its base, so a newer factory also serves callers that know just the
// older interface. The records are copied as raw memory between separately built binaries, so
// array sizes and field order are fixed.
struct PFactoryInfo {
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        // Bit 2 is skipped, so this is 8 and kUnicode is 16.
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr int32 kURLSize = 256;
    static constexpr int32 kEmailSize = 128;
    static constexpr int32 kNameSize = 64;

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

struct PClassInfo {
    // The largest int32, used as a cardinality that sets no practical limit on instances.
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    static constexpr int32 kCategorySize = 32;
    static constexpr int32 kNameSize = 64;

    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

enum ComponentFlags : uint32 {
    kDistributable = 1 << 0,
    kSimpleModeSupported = 1 << 1,
};

struct PClassInfo2 {
    static constexpr int32 kVendorSize = 64;
    static constexpr int32 kVersionSize = 64;
    static constexpr int32 kSubCategoriesSize = 128;

    // The fields from cid to name repeat PClassInfo exactly, 16 + 4 + 32 + 64 = 116 bytes, so
    // classFlags starts at offset 116.
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    // Wide text doubles this array to 128 bytes, which moves classFlags to offset 180; a
    // PClassInfoW therefore can't be read as a PClassInfo2. The category stays 8-bit.
    char16 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[PClassInfo2::kSubCategoriesSize];
    char16 vendor[PClassInfo2::kVendorSize];
    char16 version[PClassInfo2::kVersionSize];
    char16 sdkVersion[PClassInfo2::kVersionSize];
};

// Class categories a factory names.
inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";
inline constexpr const char* kPluginCompatibilityClass = "Plugin Compatibility Class";

class IPluginFactory : public FUnknown {
public:
    virtual tresult VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 VST3_API countClasses() = 0;
    virtual tresult VST3_API getClassInfo(int32 index, PClassInfo* info) = 0;
    // Both ids are 16 raw bytes despite the string type and have no terminator. They can hold zero
    // bytes: the id of IPluginFactory2 starts with 00 in big-endian order. Compare them over the
    // full length, as sameUid does, not with strcmp.
    virtual tresult VST3_API createInstance(FIDString cid, FIDString iid, void** object) = 0;

    static constexpr Uid iid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
};

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult VST3_API getClassInfo2(int32 index, PClassInfo2* info) = 0;

    // Hides the iid inherited from IPluginFactory, so a queryInterface that compares this one
    // alone would miss requests for the older interface; each level needs its own comparison.
    static constexpr Uid iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult VST3_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult VST3_API setHostContext(FUnknown* context) = 0;

    static constexpr Uid iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
};

// The JSON list of the older ids a class replaces.
class IPluginCompatibility : public FUnknown {
public:
    virtual tresult VST3_API getCompatibilityJSON(IBStream* stream) = 0;

    static constexpr Uid iid = makeUid(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);
};

// The module's exports. Linux: GetPluginFactory, ModuleEntry (given the
// dlopen handle, before the factory is asked for) and ModuleExit (before
// dlclose). Windows: GetPluginFactory, InitDll and ExitDll.
using GetFactoryProc = IPluginFactory*(VST3_API*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle);
using ModuleExitProc = bool (*)();
using InitDllProc = bool(VST3_API*)();
using ExitDllProc = bool(VST3_API*)();

// Symbol lookup is by exact, case-sensitive text, so these strings must match the exported names.
inline constexpr const char* kGetFactoryName = "GetPluginFactory";
inline constexpr const char* kModuleEntryName = "ModuleEntry";
inline constexpr const char* kModuleExitName = "ModuleExit";
inline constexpr const char* kInitDllName = "InitDll";
inline constexpr const char* kExitDllName = "ExitDll";

}  // namespace vst3
