#include "midi/midi_learn.h"

namespace {

constexpr int kControlChange = 0xB0;
constexpr int kProgramChange = 0xC0;

constexpr float kForgetThreshold = 999.0f;
constexpr double kForgetBase = 1000.0;

// The parameter whose index is trunc(v), or -1 when that is not 0..11. The
// range is tested in floating point first: converting NaN, an infinity or a
// huge value to int is undefined.
int parameterAt(double v) { return v > -1.0 && v < double(kNumParameters) ? int(v) : -1; }

}  // namespace

MidiMessage decodeMidi(const MidiEvent& event)
{
    const int status = event.data[0] & 0xF0;
    const std::int32_t data1 = static_cast<signed char>(event.data[1]);
    const float value = (event.data[2] & 0x7F) * 0.007874016f;
    const MidiMessage::Kind kind = status == kControlChange   ? MidiMessage::Kind::controlChange
                                   : status == kProgramChange ? MidiMessage::Kind::programChange
                                                              : MidiMessage::Kind::other;
    return {kind, data1, value};
}

LearnRequest learnRequestFor(float value)
{
    if (value < kForgetThreshold) {
        const int target = parameterAt(value);
        return {target < 0 ? LearnRequest::Kind::none : LearnRequest::Kind::arm, target};
    }
    const int forgotten = parameterAt(double(value) - kForgetBase);
    return {forgotten < 0 ? LearnRequest::Kind::none : LearnRequest::Kind::forget, forgotten};
}
