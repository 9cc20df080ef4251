// Compile-time proof that our records have the byte layout hosts expect, on
// 32-bit Windows and on 64-bit Windows and Linux alike. The two 64-bit
// systems differ only in the width of long, which no record uses, so they
// share one column of offsets.
#include <cstddef>

#include "platform/vst2/aeffect.h"

namespace {

// The pointer width alone picks the column, so the same list of checks serves each target.
constexpr bool k64 = sizeof(void*) == 8;
constexpr std::size_t pick(std::size_t at32, std::size_t at64) { return k64 ? at64 : at32; }

// Any width but 4 or 8 must stop here, because pick would otherwise measure it against the 32-bit
// column.
static_assert(sizeof(void*) == 4 || sizeof(void*) == 8);
static_assert(sizeof(VstIntPtr) == sizeof(void*));
static_assert(sizeof(float) == 4 && sizeof(VstInt32) == 4 && sizeof(VstInt16) == 2);

static_assert(offsetof(AEffect, magic) == 0);
// The 4-byte magic is followed by 4 bytes of padding on 64-bit, since a pointer there must start
// on a multiple of 8.
static_assert(offsetof(AEffect, dispatcher) == pick(4, 8));
static_assert(offsetof(AEffect, process) == pick(8, 16));
static_assert(offsetof(AEffect, setParameter) == pick(12, 24));
static_assert(offsetof(AEffect, getParameter) == pick(16, 32));
static_assert(offsetof(AEffect, numPrograms) == pick(20, 40));
static_assert(offsetof(AEffect, numParams) == pick(24, 44));
static_assert(offsetof(AEffect, numInputs) == pick(28, 48));
static_assert(offsetof(AEffect, numOutputs) == pick(32, 52));
static_assert(offsetof(AEffect, flags) == pick(36, 56));
// On 64-bit, flags ends at 60 and the pointer-wide field moves up to 64; on 32-bit it follows
// directly at 40.
static_assert(offsetof(AEffect, resvd1) == pick(40, 64));
static_assert(offsetof(AEffect, resvd2) == pick(44, 72));
static_assert(offsetof(AEffect, initialDelay) == pick(48, 80));
static_assert(offsetof(AEffect, realQualities) == pick(52, 84));
static_assert(offsetof(AEffect, offQualities) == pick(56, 88));
static_assert(offsetof(AEffect, ioRatio) == pick(60, 92));
// Four 4-byte fields fill 80 to 96 on 64-bit, so object needs no padding in front.
static_assert(offsetof(AEffect, object) == pick(64, 96));
static_assert(offsetof(AEffect, user) == pick(68, 104));
static_assert(offsetof(AEffect, uniqueID) == pick(72, 112));
static_assert(offsetof(AEffect, version) == pick(76, 116));
static_assert(offsetof(AEffect, processReplacing) == pick(80, 120));
static_assert(offsetof(AEffect, processDoubleReplacing) == pick(84, 128));
static_assert(offsetof(AEffect, future) == pick(88, 136));
// The reserved tail closes the record: 88 + 56 = 144 and 136 + 56 = 192. A field added without
// shortening the tail fails here.
static_assert(sizeof(AEffect) == pick(144, 192));
static_assert(alignof(AEffect) == pick(4, 8));

static_assert(offsetof(VstEvents, numEvents) == 0);
static_assert(offsetof(VstEvents, reserved) == pick(4, 8));
static_assert(offsetof(VstEvents, events) == pick(8, 16));
// Counts the two declared entries only: 8 + 2 * 4 = 16 and 16 + 2 * 8 = 32.
static_assert(sizeof(VstEvents) == pick(16, 32));

static_assert(offsetof(VstEvent, type) == 0 && offsetof(VstEvent, byteSize) == 4);
static_assert(offsetof(VstEvent, deltaFrames) == 8 && offsetof(VstEvent, flags) == 12);
static_assert(offsetof(VstEvent, data) == 16 && sizeof(VstEvent) == 32);

// These fields begin where VstEvent has its data, at 16, and the total is again 32, so a MIDI
// event fits exactly in the general record.
static_assert(offsetof(VstMidiEvent, noteLength) == 16 && offsetof(VstMidiEvent, noteOffset) == 20);
static_assert(offsetof(VstMidiEvent, midiData) == 24 && offsetof(VstMidiEvent, detune) == 28);
static_assert(offsetof(VstMidiEvent, noteOffVelocity) == 29 && offsetof(VstMidiEvent, reserved1) == 30);
static_assert(offsetof(VstMidiEvent, reserved2) == 31 && sizeof(VstMidiEvent) == 32);

static_assert(offsetof(VstMidiSysexEvent, dumpBytes) == 16);
// dumpBytes ends at 20, which suits a 4-byte field but leaves a gap up to 24 on 64-bit.
static_assert(offsetof(VstMidiSysexEvent, resvd1) == pick(20, 24));
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == pick(24, 32));
static_assert(offsetof(VstMidiSysexEvent, resvd2) == pick(28, 40));
static_assert(sizeof(VstMidiSysexEvent) == pick(32, 48));

// No pointers here, so one set of numbers holds for both widths: 64 + 4 + 4 + 8 + 48 = 128.
static_assert(offsetof(VstPinProperties, label) == 0 && offsetof(VstPinProperties, flags) == 64);
static_assert(offsetof(VstPinProperties, arrangementType) == 68);
static_assert(offsetof(VstPinProperties, shortLabel) == 72 && offsetof(VstPinProperties, future) == 80);
static_assert(sizeof(VstPinProperties) == 128);

static_assert(offsetof(ERect, top) == 0 && offsetof(ERect, left) == 2);
static_assert(offsetof(ERect, bottom) == 4 && offsetof(ERect, right) == 6 && sizeof(ERect) == 8);

static_assert(kEffectMagic == 0x56737450);
// Shows the byte order: the first character, 0x33, lands in the highest byte and the last, 0x38,
// in the lowest.
static_assert(fourCharCode('3', '9', '3', '8') == 0x33393338);

}  // namespace
