// Compile-time proof that our VST 3 records, ids and result codes are what
// hosts and plug-ins exchange, on each target: x86_64 Linux and x86_64
// Windows share one column of offsets, 32-bit Windows (8-byte doubles in
// records, 4-byte pointers) the other. The slot order of the interfaces is
// checked by a test reading member-function pointers.
#include <cstddef>

#include "platform/vst3/component.h"
#include "platform/vst3/controller.h"
#include "platform/vst3/events.h"
#include "platform/vst3/factory.h"
#include "platform/vst3/messages.h"
#include "platform/vst3/parameter_changes.h"
#include "platform/vst3/processor.h"
#include "platform/vst3/units.h"
#include "platform/vst3/view.h"

namespace {

using namespace vst3;

// The column is chosen by pointer width and not by operating system, which is why 64-bit Linux and
// 64-bit Windows must agree on each number below.
constexpr bool k64 = sizeof(void*) == 8;
// The 32-bit figure comes first: pick(20, 24) is 24 on a 64-bit target and 20 on a 32-bit one.
// Swapped arguments still compile here and fail only in the assertions that use them.
constexpr std::size_t pick(std::size_t at32, std::size_t at64) { return k64 ? at64 : at32; }

// There are just two columns, and without this line a target with another pointer size would
// quietly be measured against the 32-bit one.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(sizeof(char16) == 2 && sizeof(TBool) == 1 && sizeof(tresult) == 4);
// 128 characters of 2 bytes make the 256 bytes that the offsets after each String128 field below
// rely on.
static_assert(sizeof(String128) == 256 && sizeof(TUID) == 16 && sizeof(Uid) == 16);
// On a 32-bit target this holds whatever alignof answers, so the alignment of doubles there is
// proved by the next assertion: three 4-byte fields end at 12, and only 8-byte alignment moves
// sampleRate on to 16.
static_assert(alignof(double) == 8 || !k64);
// 32-bit Windows compilers align doubles in records to 8 (32-bit Linux
// compilers do not, which is why that system is not a target).
static_assert(offsetof(ProcessSetup, sampleRate) == 16);

// Factory records: 4-byte alignment, no padding anywhere.
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320);
// The email field runs from 320 to 448, which is 128 bytes, and the 4-byte flags close the record
// at 452.
static_assert(offsetof(PFactoryInfo, flags) == 448 && sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20);
static_assert(offsetof(PClassInfo, name) == 52 && sizeof(PClassInfo) == 116);
// The fields added to PClassInfo2 begin at 116, exactly where PClassInfo ends. From there 4 bytes
// of flags, 128 of subCategories and three texts of 64 bytes reach 440.
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120);
static_assert(offsetof(PClassInfo2, vendor) == 248 && offsetof(PClassInfo2, version) == 312);
static_assert(offsetof(PClassInfo2, sdkVersion) == 376 && sizeof(PClassInfo2) == 440);
// The wide form doubles name, vendor, version and sdkVersion to 128 bytes each, so name ends at 52
// + 128 = 180. subCategories stays at 128 bytes, from 184 to 312, as in PClassInfo2: it is not
// widened with the others.
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180);
static_assert(offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312);
static_assert(offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);
static_assert(sizeof(PClassInfoW) == 696);
// Size alone would not prove this for every record: 440 and 696 are multiples of 8 and would stay
// the same under 8-byte alignment, whereas 452 would grow to 456.
static_assert(alignof(PFactoryInfo) == 4 && alignof(PClassInfo2) == 4 && alignof(PClassInfoW) == 4);

// The name is a String128, so busType follows at 12 + 256 = 268. With 4-byte alignment the size
// stays at 276 and is not rounded up to 280.
static_assert(offsetof(BusInfo, direction) == 4 && offsetof(BusInfo, channelCount) == 8);
static_assert(offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268);
static_assert(offsetof(BusInfo, flags) == 272 && sizeof(BusInfo) == 276 && alignof(BusInfo) == 4);
static_assert(offsetof(RoutingInfo, busIndex) == 4 && offsetof(RoutingInfo, channel) == 8);
static_assert(sizeof(RoutingInfo) == 12);

static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4 && offsetof(ProcessSetup, maxSamplesPerBlock) == 8);
static_assert(sizeof(ProcessSetup) == 24);
// Both channel pointers sit at offset 16 because they share storage; symbolicSampleSize tells
// which one is meant. The size is 24 in both columns: a 4-byte pointer ends at 20, and the 8-byte
// alignment of silenceFlags pads the rest.
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 && offsetof(AudioBusBuffers, channelBuffers32) == 16);
static_assert(offsetof(AudioBusBuffers, channelBuffers64) == 16 && sizeof(AudioBusBuffers) == 24);

// Five 4-byte fields end at 20. A 4-byte pointer can follow at once, while an 8-byte pointer has
// to skip to 24; from there the columns advance by 4 and by 8, up to 44 + 4 = 48 and 72 + 8 = 80.
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4 && offsetof(ProcessData, numSamples) == 8);
static_assert(offsetof(ProcessData, numInputs) == 12 && offsetof(ProcessData, numOutputs) == 16);
static_assert(offsetof(ProcessData, inputs) == pick(20, 24) && offsetof(ProcessData, outputs) == pick(24, 32));
static_assert(offsetof(ProcessData, inputParameterChanges) == pick(28, 40));
static_assert(offsetof(ProcessData, outputParameterChanges) == pick(32, 48));
static_assert(offsetof(ProcessData, inputEvents) == pick(36, 56));
static_assert(offsetof(ProcessData, outputEvents) == pick(40, 64));
static_assert(offsetof(ProcessData, processContext) == pick(44, 72) && sizeof(ProcessData) == pick(48, 80));

// One number serves both columns, since the record holds no pointer. Its last field ends at 104 +
// 4 = 108, and 8-byte alignment rounds the size up to 112.
static_assert(offsetof(ProcessContext, sampleRate) == 8 && offsetof(ProcessContext, projectTimeSamples) == 16);
static_assert(offsetof(ProcessContext, systemTime) == 24 && offsetof(ProcessContext, continousTimeSamples) == 32);
static_assert(offsetof(ProcessContext, projectTimeMusic) == 40 && offsetof(ProcessContext, barPositionMusic) == 48);
static_assert(offsetof(ProcessContext, cycleStartMusic) == 56 && offsetof(ProcessContext, cycleEndMusic) == 64);
static_assert(offsetof(ProcessContext, tempo) == 72 && offsetof(ProcessContext, timeSigNumerator) == 80);
static_assert(offsetof(ProcessContext, timeSigDenominator) == 84 && offsetof(ProcessContext, chord) == 88);
static_assert(offsetof(ProcessContext, smpteOffsetSubframes) == 92 && offsetof(ProcessContext, frameRate) == 96);
static_assert(offsetof(ProcessContext, samplesToNextClock) == 104 && sizeof(ProcessContext) == 112);
static_assert(sizeof(Chord) == 4 && offsetof(Chord, chordMask) == 2 && sizeof(FrameRate) == 8);

// The three String128 texts carry the offsets from 4 over 260 and 516 to 772. The double then
// falls on 776, a multiple of 8, so no padding is needed before it or at the end; a new 4-byte
// field in front would change that.
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260);
static_assert(offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772);
static_assert(offsetof(ParameterInfo, defaultNormalizedValue) == 776 && offsetof(ParameterInfo, unitId) == 784);
static_assert(offsetof(ParameterInfo, flags) == 788 && sizeof(ParameterInfo) == 792 && alignof(ParameterInfo) == 8);

static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8);
static_assert(offsetof(UnitInfo, programListId) == 264 && sizeof(UnitInfo) == 268);
static_assert(offsetof(ProgramListInfo, name) == 4 && offsetof(ProgramListInfo, programCount) == 260);
static_assert(sizeof(ProgramListInfo) == 264);
static_assert(offsetof(ViewRect, top) == 4 && offsetof(ViewRect, right) == 8 && offsetof(ViewRect, bottom) == 12);
static_assert(sizeof(ViewRect) == 16);

// The flags and the type take 2 bytes each and end at 20. The payload starts there on 32-bit
// targets, giving 20 + 20 = 40 with a NoteOnEvent, and at 24 on 64-bit ones, where 24 + 20 = 44 is
// rounded up to 48.
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8);
static_assert(offsetof(Event, flags) == 16 && offsetof(Event, type) == 18);
static_assert(offsetof(Event, noteOn) == pick(20, 24) && sizeof(Event) == pick(40, 48));
static_assert(offsetof(NoteOnEvent, pitch) == 2 && offsetof(NoteOnEvent, tuning) == 4);
static_assert(offsetof(NoteOnEvent, velocity) == 8 && offsetof(NoteOnEvent, length) == 12);
static_assert(offsetof(NoteOnEvent, noteId) == 16 && sizeof(NoteOnEvent) == 20);
// The order differs from NoteOnEvent: there tuning comes before velocity, here it is the last
// field. Code that copies one record over the other would mix them up.
static_assert(offsetof(NoteOffEvent, velocity) == 4 && offsetof(NoteOffEvent, noteId) == 8);
static_assert(offsetof(NoteOffEvent, tuning) == 12 && sizeof(NoteOffEvent) == 16);
static_assert(offsetof(DataEvent, type) == 4 && offsetof(DataEvent, bytes) == 8 && sizeof(DataEvent) == pick(12, 16));
static_assert(offsetof(PolyPressureEvent, pressure) == 4 && offsetof(PolyPressureEvent, noteId) == 8);
static_assert(sizeof(PolyPressureEvent) == 12);
static_assert(offsetof(LegacyMIDICCOutEvent, channel) == 1 && offsetof(LegacyMIDICCOutEvent, value) == 2);
static_assert(offsetof(LegacyMIDICCOutEvent, value2) == 3 && sizeof(LegacyMIDICCOutEvent) == 4);
static_assert(offsetof(NoteExpressionValueEvent, value) == 8 && sizeof(NoteExpressionValueEvent) == 16);
// Offset and size are the same in both columns, so only this line catches a wrong packing. With
// 8-byte alignment on a 32-bit target, an enclosing record could not place this one at an offset
// such as 20.
static_assert(alignof(NoteExpressionValueEvent) == pick(4, 8));

// Result codes: COM values on Windows, small numbers elsewhere.
constexpr tresult com(std::uint32_t value) { return static_cast<tresult>(value); }
// Success is zero, and kResultFalse is 1 on every platform, so a result must be compared with a
// constant and never used as a truth value.
static_assert(kResultOk == 0 && kResultTrue == 0 && kResultFalse == 1);
// Outside COM only this code is negative; the failures below are 2 to 6. A test for results below
// zero would therefore miss them on Linux.
static_assert(kNoInterface == (kComResults ? com(0x80004002u) : -1));
static_assert(kInvalidArgument == (kComResults ? com(0x80070057u) : 2));
static_assert(kNotImplemented == (kComResults ? com(0x80004001u) : 3));
static_assert(kInternalError == (kComResults ? com(0x80004005u) : 4));
static_assert(kNotInitialized == (kComResults ? com(0x8000FFFFu) : 5));
static_assert(kOutOfMemory == (kComResults ? com(0x8007000Eu) : 6));
#if defined(_WIN32)
// Result codes and id byte order have to switch together. _WIN32 is defined for 32-bit and 64-bit
// Windows alike, so both use the COM forms.
static_assert(kComResults && kPlatformUidOrder == UidOrder::kCom);
#else
static_assert(!kComResults && kPlatformUidOrder == UidOrder::kBigEndian);
#endif

// The id bytes of one interface in both orders, byte for byte.
constexpr bool bytesAre(const Uid& uid, const unsigned char (&expected)[16])
{
    // The cast matters where plain char is signed: a stored 0xE8 would read as -24 and never equal
    // the expected 232.
    for (int i = 0; i < 16; ++i)
        if (static_cast<unsigned char>(uid.bytes[i]) != expected[i])
            return false;
    return true;
}
// Each word is stored with its highest byte first, so 0xE831FF31 becomes E8 31 FF 31 and the bytes
// read like the text form.
constexpr unsigned char kComponentBigEndian[16] = {0xE8, 0x31, 0xFF, 0x31, 0xF2, 0xD5, 0x43, 0x01,
                                                   0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
// COM order reverses the first word as a whole and the second as two 16-bit halves: 0xE831FF31
// becomes 31 FF 31 E8, and 0xF2D54301 becomes D5 F2 01 43. The last eight bytes are the same in
// both orders.
constexpr unsigned char kComponentCom[16] = {0x31, 0xFF, 0x31, 0xE8, 0xD5, 0xF2, 0x01, 0x43,
                                             0x92, 0x8E, 0xBB, 0xEE, 0x25, 0x69, 0x78, 0x02};
constexpr Uid kComponentWords{makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, UidOrder::kBigEndian)};
static_assert(bytesAre(kComponentWords, kComponentBigEndian));
static_assert(bytesAre(makeUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802, UidOrder::kCom), kComponentCom));
// The two checks above prove makeUid for both orders on any build; this one proves that the
// interface's own id was made in the order of the platform being built.
static_assert(bytesAre(IComponent::iid, kPlatformUidOrder == UidOrder::kCom ? kComponentCom : kComponentBigEndian));

// Every interface's id, as the 32 hex digits of its four words.
constexpr bool textIs(const Uid& uid, const char* expected)
{
    // Room for 32 digits and a terminator, zeroed because a constant expression may not read an
    // uninitialised element.
    char text[33]{};
    uidText(uid, text);
    // The 33rd comparison covers the terminator, so a longer expected text fails too. A shorter
    // one differs at its own terminator, and the loop returns before reading past it.
    for (int i = 0; i < 33; ++i)
        if (text[i] != expected[i])
            return false;
    return true;
}
// This is the id of COM's IUnknown. The expected texts are the same on every platform although the
// stored bytes differ, so uidText has to recover the words from either order.
static_assert(textIs(FUnknown::iid, "0000000000000000C000000000000046"));
// A mistyped digit in an id would otherwise compile and show only at run time, as an interface the
// other side does not recognise.
static_assert(textIs(IPluginBase::iid, "22888DDB156E45AE8358B34808190625"));
static_assert(textIs(IPluginFactory::iid, "7A4D811C52114A1FAED9D2EE0B43BF9F"));
static_assert(textIs(IPluginFactory2::iid, "0007B650F24B4C0BA464EDB9F00B2ABB"));
static_assert(textIs(IPluginFactory3::iid, "4555A2ABC1234E579B12291036878931"));
static_assert(textIs(IComponent::iid, "E831FF31F2D54301928EBBEE25697802"));
static_assert(textIs(IAudioProcessor::iid, "42043F99B7DA453CA569E79D9AAEC33D"));
static_assert(textIs(IProcessContextRequirements::iid, "2A654303EF764E3D95B5FE83730EF6D0"));
static_assert(textIs(IEditController::iid, "DCD7BBE37742448DA874AACC979C759E"));
static_assert(textIs(IEditController2::iid, "7F4EFE59F3204967AC27A3AEAFB63038"));
static_assert(textIs(IEditControllerHostEditing::iid, "C127120870594098B9DD34B36BB0195E"));
static_assert(textIs(IMidiMapping::iid, "DF0FF9F749B74669B63AB7327ADBF5E5"));
static_assert(textIs(IMidiLearn::iid, "6B2449CC419740B5AB3C79DAC5FE5C86"));
static_assert(textIs(IUnitInfo::iid, "3D4BD6B5913A4FD2A886E768A5EB92C1"));
static_assert(textIs(IProgramListData::iid, "8683B01F7B354F70A2651DEC353AF4FF"));
static_assert(textIs(IConnectionPoint::iid, "70A4156F6E6E4026989148BFAA60D8D1"));
static_assert(textIs(IComponentHandler::iid, "93A0BEA30BD045DB8E890B0CC1E46AC6"));
static_assert(textIs(IComponentHandler2::iid, "F040B4B3A36045ECABCDC045B4D5A2CC"));
static_assert(textIs(IUnitHandler::iid, "4B5147F84654486B8DAB30BA163A3C56"));
static_assert(textIs(IHostApplication::iid, "58E595CCDB2D49698B6AAF8C36A664E5"));
static_assert(textIs(IMessage::iid, "936F033BC6C047DBBB0882F813C1E613"));
static_assert(textIs(IAttributeList::iid, "1E5F0AEBCC7F4533A254401138AD5EE4"));
static_assert(textIs(IBStream::iid, "C3BF6EA2309947529B6BF9901EE33E9B"));
static_assert(textIs(IParameterChanges::iid, "A47796630BB64A56B44384A8466FEB9D"));
static_assert(textIs(IParamValueQueue::iid, "01263A18ED074F6F98C9D3564686F9BA"));
static_assert(textIs(IEventList::iid, "3A2C4214346349FEB2C4F397B9695A44"));
static_assert(textIs(IPlugView::iid, "5BC32507D06049EAA6151B522B755B29"));
static_assert(textIs(IPlugFrame::iid, "367FAF01AFA946938D4DA2A0ED0882A3"));
static_assert(textIs(IPlugViewContentScaleSupport::iid, "65ED96908AC445258AADEF7A72EA703F"));
// The run loop and its two handlers serve Linux hosts, but their ids are checked on Windows builds
// as well, since no condition surrounds these lines.
static_assert(textIs(IRunLoop::iid, "18C3536697764F1A9C5B83857A871389"));
static_assert(textIs(IEventHandler::iid, "561E65C913A0496F813A2C35654D7983"));
static_assert(textIs(ITimerHandler::iid, "10BDD94F41424774821FAD8FECA72CA9"));
static_assert(textIs(IPluginCompatibility::iid, "4AFD4B6A35D7C240A5C31414FB7D15E6"));

// An interface object is one word: the address of its slot table.
static_assert(sizeof(IComponent) == sizeof(void*) && sizeof(IPlugView) == sizeof(void*));

}  // namespace
