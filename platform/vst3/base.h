// The VST 3 binary interface, base words: the scalar types, the calling
// convention, the result codes and the 16-byte ids with the byte order each
// platform gives them, and FUnknown, the root every interface derives from.
//
// The interfaces here are C++ classes whose pure virtual methods, in
// declaration order, are the slots of the table an interface pointer points
// to; none has a virtual destructor (that would add slots). Host and plug-in
// use the same declarations. abi_checks.cpp pins sizes, offsets and ids for
// every target.
#pragma once

#include <cstdint>

// Every interface method and every module function uses stdcall on 32-bit
// Windows (the only target where the convention differs).
#if defined(_WIN32) && !defined(_WIN64)
#define VST3_API __stdcall
#else
#define VST3_API
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using tresult = int32;
using TBool = uint8;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = TChar[128];
using FIDString = const char8*;
using TUID = char[16];

using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using TSamples = int64;
using TQuarterNotes = double;
using UnitID = int32;
using ProgramListID = int32;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using CtrlNumber = int16;

constexpr ParamID kNoParamId = 0xFFFFFFFF;

// Windows hands out COM codes; every other system small numbers.
#if defined(_WIN32)
constexpr bool kComResults = true;
#else
constexpr bool kComResults = false;
#endif

constexpr tresult resultCode(std::uint32_t windows, tresult other)
{
    return kComResults ? static_cast<tresult>(windows) : other;
}

constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kNoInterface = resultCode(0x80004002u, -1);
constexpr tresult kInvalidArgument = resultCode(0x80070057u, 2);
constexpr tresult kNotImplemented = resultCode(0x80004001u, 3);
constexpr tresult kInternalError = resultCode(0x80004005u, 4);
constexpr tresult kNotInitialized = resultCode(0x8000FFFFu, 5);
constexpr tresult kOutOfMemory = resultCode(0x8007000Eu, 6);

// An id is four 32-bit words. Windows lays them out as a COM GUID (the first
// word, then the two halves of the second, little-endian; the last two words
// big-endian); every other system writes all four big-endian.
enum class UidOrder { kBigEndian, kCom };

#if defined(_WIN32)
constexpr UidOrder kPlatformUidOrder = UidOrder::kCom;
#else
constexpr UidOrder kPlatformUidOrder = UidOrder::kBigEndian;
#endif

struct Uid {
    char bytes[16];
};

constexpr Uid makeUid(uint32 a, uint32 b, uint32 c, uint32 d, UidOrder order = kPlatformUidOrder)
{
    Uid uid{};
    const uint32 words[4] = {a, b, c, d};
    for (int w = 0; w < 4; ++w)
        for (int i = 0; i < 4; ++i)
            uid.bytes[w * 4 + i] = static_cast<char>((words[w] >> (24 - 8 * i)) & 0xFF);
    if (order == UidOrder::kCom) {
        const auto swap = [&uid](int x, int y) {
            const char t = uid.bytes[x];
            uid.bytes[x] = uid.bytes[y];
            uid.bytes[y] = t;
        };
        swap(0, 3);
        swap(1, 2);
        swap(4, 5);
        swap(6, 7);
    }
    return uid;
}

constexpr bool sameUid(const char* bytes, const Uid& uid)
{
    if (bytes == nullptr)
        return false;
    for (int i = 0; i < 16; ++i)
        if (bytes[i] != uid.bytes[i])
            return false;
    return true;
}

// The four words again, from the bytes of this platform's order.
constexpr uint32 uidWord(const Uid& uid, int word, UidOrder order = kPlatformUidOrder)
{
    const auto byte = [&uid](int i) { return static_cast<uint32>(static_cast<unsigned char>(uid.bytes[i])); };
    const int at = word * 4;
    if (order == UidOrder::kCom && word == 0)
        return byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
    if (order == UidOrder::kCom && word == 1)
        return byte(5) << 24 | byte(4) << 16 | byte(7) << 8 | byte(6);
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
}

// The text form hosts write in presets and caches: the four words as 32
// upper-case hex digits, the same on every platform. `text` holds 33 chars.
constexpr void uidText(const Uid& uid, char* text, UidOrder order = kPlatformUidOrder)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (int w = 0; w < 4; ++w) {
        const uint32 word = uidWord(uid, w, order);
        for (int i = 0; i < 8; ++i)
            text[w * 8 + i] = kDigits[(word >> (28 - 4 * i)) & 0xF];
    }
    text[32] = '\0';
}

class FUnknown {
public:
    virtual tresult VST3_API queryInterface(const TUID iid, void** object) = 0;
    virtual uint32 VST3_API addRef() = 0;
    virtual uint32 VST3_API release() = 0;

    static constexpr Uid iid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
};

// A host's byte stream (state, preset data).
class IBStream : public FUnknown {
public:
    enum SeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

    virtual tresult VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult VST3_API seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult VST3_API tell(int64* pos) = 0;

    static constexpr Uid iid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

class IPluginBase : public FUnknown {
public:
    virtual tresult VST3_API initialize(FUnknown* context) = 0;
    virtual tresult VST3_API terminate() = 0;

    static constexpr Uid iid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

}  // namespace vst3
