// What the core asks of the format edge that hosts it. The edge passes it on
// to its host (VST 2 callbacks, LV2 ports, nothing for a standalone).
#pragma once

#include <cstdint>

class EffectHost {
public:
    virtual ~EffectHost() = default;

    // User-interface thread: the user changed index (a parameter or one of
    // the editor's controls) to value through the editor; the effect has
    // already taken it.
    virtual void automate(std::int32_t index, float value) = 0;
    // User-interface thread: a gesture on index starts or ends.
    virtual void beginEdit(std::int32_t index) = 0;
    virtual void endEdit(std::int32_t index) = 0;
    // Any thread, the audio thread included (a MIDI program change): the
    // current program or its values changed behind the host's back.
    virtual void updateDisplay() = 0;
};
