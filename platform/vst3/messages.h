// The VST 3 binary interface: the host application, messages between the
// component and the controller, and the connection points they travel by.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

// Gives the two halves of a plug-in a way to exchange data without sharing memory layouts. A
// sender gets an IMessage, sets its id, fills the attribute list it returns, and passes it to
// notify on the connected point; the receiver reads the values back by the same keys and types.
class IAttributeList : public FUnknown {
public:
    using AttrID = const char*;

    virtual tresult VST3_API setInt(AttrID id, int64 value) = 0;
    virtual tresult VST3_API getInt(AttrID id, int64* value) = 0;
    virtual tresult VST3_API setFloat(AttrID id, double value) = 0;
    virtual tresult VST3_API getFloat(AttrID id, double* value) = 0;
    virtual tresult VST3_API setString(AttrID id, const TChar* string) = 0;
    // The size counts bytes, not characters: a String128 buffer is 256, and passing 128 would
    // offer room for 64 units.
    virtual tresult VST3_API getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult VST3_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Unlike getString, this hands back a pointer instead of filling the caller's buffer, so the
    // caller must not free it.
    virtual tresult VST3_API getBinary(AttrID id, const void** data, uint32* sizeInBytes) = 0;

    static constexpr Uid iid = makeUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
};

class IMessage : public FUnknown {
public:
    virtual FIDString VST3_API getMessageID() = 0;
    virtual void VST3_API setMessageID(FIDString id) = 0;
    virtual IAttributeList* VST3_API getAttributes() = 0;

    static constexpr Uid iid = makeUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

class IConnectionPoint : public FUnknown {
public:
    virtual tresult VST3_API connect(IConnectionPoint* other) = 0;
    virtual tresult VST3_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult VST3_API notify(IMessage* message) = 0;

    static constexpr Uid iid = makeUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

// The context a host hands initialize.
class IHostApplication : public FUnknown {
public:
    virtual tresult VST3_API getName(String128 name) = 0;
    // The ids are non-const here, so the bytes of a constexpr Uid need copying to a writable array
    // first.
    virtual tresult VST3_API createInstance(TUID cid, TUID iid, void** object) = 0;

    static constexpr Uid iid = makeUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

}  // namespace vst3
