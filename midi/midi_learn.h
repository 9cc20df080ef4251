// MIDI control of the parameters: what a host's MIDI message means, the
// parameter waiting for a controller (learn) and the editor's learn and
// forget requests. The learned controllers themselves live in the bank
// image's parameter records, where chunks and the bank file keep them.
//
// Thread classes: any, every call (learn requests come from the editor,
// control changes from the audio thread).
#pragma once

#include <cstdint>

#include "interface/control_indices.h"
#include "interface/midi_event.h"
#include "platform/relaxed.h"

// A host's MIDI message as the effect acts on it.
struct MidiMessage {
    enum class Kind { controlChange, programChange, other };
    Kind kind;
    std::int32_t data1;  // controller or program, as a signed byte
    float value;         // the controller's value, 0..1
};

MidiMessage decodeMidi(const MidiEvent& event);

// What a learn-menu value (index 23) asks: 0..11 arms a parameter, 1000..1011
// forgets its controller; anything else names no parameter.
struct LearnRequest {
    enum class Kind { none, arm, forget };
    Kind kind;
    std::int32_t parameter;
};

LearnRequest learnRequestFor(float value);

class MidiLearn {
public:
    // The parameter waiting for a MIDI controller, -1 for none.
    std::int32_t target() const { return loadRelaxed(learnTarget); }
    void arm(std::int32_t parameter) { storeRelaxed(learnTarget, parameter); }
    void cancel() { storeRelaxed(learnTarget, std::int32_t(-1)); }

private:
    std::int32_t learnTarget = -1;
};
