// Events as they travel in a block's input and output lists: a common
// header, then the record its type names. Each event is a blob of
// header.size bytes that may be copied as it is.
#pragma once

#include <cstdint>

#include "platform/clap/clap_types.h"

namespace clap {

struct EventHeader {
    std::uint32_t size;  // the whole event's bytes
    std::uint32_t time;  // frame in the block
    std::uint16_t spaceId;
    std::uint16_t type;
    std::uint32_t flags;
};

inline constexpr std::uint16_t kCoreEventSpace = 0;

enum EventFlags : std::uint32_t {
    kEventIsLive = 1,
    kEventDontRecord = 2,
};

enum EventType : std::uint16_t {
    kEventNoteOn = 0,
    kEventNoteOff = 1,
    kEventNoteChoke = 2,
    kEventNoteEnd = 3,
    kEventNoteExpression = 4,
    kEventParamValue = 5,
    kEventParamMod = 6,
    kEventParamGestureBegin = 7,
    kEventParamGestureEnd = 8,
    kEventTransport = 9,
    kEventMidi = 10,
    kEventMidiSysex = 11,
    kEventMidi2 = 12,
};

struct EventNote {
    EventHeader header;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double velocity;
};

struct EventNoteExpression {
    EventHeader header;
    std::int32_t expressionId;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;
};

// Address fields: -1 for any; a global parameter change has all four -1.
struct EventParamValue {
    EventHeader header;
    Id paramId;
    void* cookie;  // may be null
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double value;  // plain, from the parameter's minimum to its maximum
};

struct EventParamMod {
    EventHeader header;
    Id paramId;
    void* cookie;
    std::int32_t noteId;
    std::int16_t portIndex;
    std::int16_t channel;
    std::int16_t key;
    double amount;
};

struct EventParamGesture {
    EventHeader header;
    Id paramId;
};

enum TransportFlags : std::uint32_t {
    kTransportHasTempo = 1,
    kTransportHasBeatsTimeline = 2,
    kTransportHasSecondsTimeline = 4,
    kTransportHasTimeSignature = 8,
    kTransportIsPlaying = 16,
    kTransportIsRecording = 32,
    kTransportIsLoopActive = 64,
    kTransportIsWithinPreRoll = 128,
};

struct EventTransport {
    EventHeader header;
    std::uint32_t flags;
    BeatTime songPosBeats;
    SecTime songPosSeconds;
    double tempo;
    double tempoIncrement;
    BeatTime loopStartBeats;
    BeatTime loopEndBeats;
    SecTime loopStartSeconds;
    SecTime loopEndSeconds;
    BeatTime barStart;
    std::int32_t barNumber;
    std::uint16_t timeSignatureNumerator;
    std::uint16_t timeSignatureDenominator;
};

struct EventMidi {
    EventHeader header;
    std::uint16_t portIndex;
    std::uint8_t data[3];  // status, data 1, data 2
};

struct EventMidiSysex {
    EventHeader header;
    std::uint16_t portIndex;
    const std::uint8_t* buffer;  // valid for that call only
    std::uint32_t size;
};

struct EventMidi2 {
    EventHeader header;
    std::uint16_t portIndex;
    std::uint32_t data[4];
};

// In time order. The list owns its events. Read on the thread of the call
// that handed it over (process: audio; flush: audio while active, else main).
struct InputEvents {
    void* ctx;
    std::uint32_t(CLAP_CALL* size)(const InputEvents* list);
    const EventHeader*(CLAP_CALL* get)(const InputEvents* list, std::uint32_t index);
};

// Pushed in time order; the host copies each event. False: not queued.
struct OutputEvents {
    void* ctx;
    bool(CLAP_CALL* tryPush)(const OutputEvents* list, const EventHeader* event);
};

}  // namespace clap
