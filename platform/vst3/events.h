// The VST 3 binary interface: events (notes, data, legacy controller output)
// and the host's event list. On 32-bit Windows the note-expression value is
// packed to 4 bytes, so an Event is 40 bytes with its union at 20 there, as
// hosts build it; everywhere else 48 with the union at 24.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

struct NoteOnEvent {
    int16 channel;
    int16 pitch;
    float tuning;  // cents
    float velocity;
    int32 length;
    int32 noteId;  // -1: none
};

struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    enum DataTypes : uint32 { kMidiSysEx = 0 };

    uint32 size;
    uint32 type;
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(push, 4)
#endif
struct NoteExpressionValueEvent {
    uint32 typeId;
    int32 noteId;
    double value;
};
#if defined(_WIN32) && !defined(_WIN64)
#pragma pack(pop)
#endif

struct LegacyMIDICCOutEvent {
    uint8 controlNumber;
    int8 channel;
    int8 value;
    int8 value2;
};

struct Event {
    enum EventFlags : uint16 { kIsLive = 1 << 0 };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        kLegacyMIDICCOutEvent = 65535,
    };

    int32 busIndex;
    int32 sampleOffset;
    TQuarterNotes ppqPosition;
    uint16 flags;
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        LegacyMIDICCOutEvent midiCCOut;
    };
};

// Controller numbers beyond the 128 MIDI controllers.
enum ControllerNumbers : int16 {
    kAfterTouch = 128,
    kPitchBend = 129,
    kCountCtrlNumber = 130,
    kCtrlProgramChange = 130,  // legacy controller output only, from here on
    kCtrlPolyPressure = 131,
    kCtrlQuarterFrame = 132,
};

class IEventList : public FUnknown {
public:
    virtual int32 VST3_API getEventCount() = 0;
    virtual tresult VST3_API getEvent(int32 index, Event* e) = 0;
    virtual tresult VST3_API addEvent(Event* e) = 0;

    static constexpr Uid iid = makeUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
};

}  // namespace vst3
