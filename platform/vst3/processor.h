// The VST 3 binary interface: the audio processor, the records of one
// processing call and the transport context.
#pragma once

#include "platform/vst3/base.h"

namespace vst3 {

// Describes audio processing: the setup that fixes sample size and block limit, the records passed
// to each process call, and the transport data a host may add. The host negotiates bus
// arrangements and calls setupProcessing before processing starts, then hands process one
// ProcessData that points to its buffers, parameter changes, events and context. Those two list
// interfaces are forward-declared because this code only holds pointers to them.
// IProcessContextRequirements lets the plug-in say which transport fields it wants, in a bit
// numbering separate from the one that marks them valid.
class IEventList;
class IParameterChanges;

enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

constexpr uint32 kNoTail = 0;
// The largest uint32, so test for it before adding to a tail length, or the sum wraps around.
constexpr uint32 kInfiniteTail = 0xFFFFFFFF;

struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};

struct AudioBusBuffers {
    int32 numChannels;
    // With channels 0 and 1 silent the value is 1 | 2 = 3. Build masks from a 64-bit one, since
    // shifting a 32-bit int fails from channel 32 up.
    uint64 silenceFlags;  // a bit per channel whose samples are all zero
    // Both members share storage; ProcessData::symbolicSampleSize tells which one to read,
    // channelBuffers32 for kSample32 and channelBuffers64 for kSample64.
    union {
        float** channelBuffers32;
        double** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    enum FrameRateFlags : uint32 { kPullDownRate = 1 << 0, kDropRate = 1 << 1 };

    // A whole number, so fractional rates need the flags: 29.97 drop-frame is 30 with
    // kPullDownRate | kDropRate = 3.
    uint32 framesPerSecond;
    uint32 flags;
};

struct ProcessContext {
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    // Mixes transport states with validity bits, so test single bits rather than the whole value:
    // playing with a valid tempo is 2 | 1024 = 1026.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    // Meaningful when kSystemTimeValid is set; the other optional fields have their own bits in
    // the same way.
    int64 systemTime;  // nanoseconds
    TSamples continousTimeSamples;
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    // kCycleValid covers both cycle ends, while kCycleActive says whether looping is on.
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // Can be 0 when a host just delivers parameter changes, so the buffers must not be assumed to
    // hold samples.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;   // may be null
    IParameterChanges* outputParameterChanges;  // may be null
    IEventList* inputEvents;                    // may be null
    IEventList* outputEvents;                   // may be null
    ProcessContext* processContext;             // may be null
};

class IAudioProcessor : public FUnknown {
public:
    virtual tresult VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult VST3_API getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement* arr) = 0;
    virtual tresult VST3_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
    virtual uint32 VST3_API getLatencySamples() = 0;
    virtual tresult VST3_API setupProcessing(ProcessSetup* setup) = 0;
    virtual tresult VST3_API setProcessing(TBool state) = 0;
    virtual tresult VST3_API process(ProcessData* data) = 0;
    virtual uint32 VST3_API getTailSamples() = 0;

    static constexpr Uid iid = makeUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

class IProcessContextRequirements : public FUnknown {
public:
    enum Flags : uint32 {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        // Not the same bit as the matching state flag: tempo is 64 here but kTempoValid is 1024,
        // which in this enum means kNeedTransportState. Masks of the two kinds can't be mixed.
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };

    virtual uint32 VST3_API getProcessContextRequirements() = 0;

    static constexpr Uid iid = makeUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
};

}  // namespace vst3
