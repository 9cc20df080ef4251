// Which control-port values the effect takes. A value is taken only when it
// differs from the last one seen on its port, so a stale port does not undo
// what MIDI (a program change, a learned controller) or the plug-in's own
// state did to the parameter meanwhile. All of it runs in the audio class,
// except adoptNext, which state restore (instantiation class) calls.
#pragma once

#include <bit>
#include <cstdint>

#include "lv2/bundle_layout.h"

namespace lv2bundle {

class ControlPortFollower {
public:
    // The first values seen are the ports' lv2:default values.
    explicit ControlPortFollower(const float (&defaults)[kControlPortCount])
    {
        for (std::uint32_t port = 0; port < kControlPortCount; ++port) lastSeen[port] = bits(defaults[port]);
    }

    // Calls take(port, value) for each connected port whose value changed.
    // After adoptNext, the values of this one call are recorded as seen but
    // not taken: hosts write their own, possibly stale, values after a restore.
    template <class Take>
    void follow(const float* const (&ports)[kControlPortCount], Take&& take)
    {
        const bool adopting = adoptPending;
        adoptPending = false;
        for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
            if (!ports[port]) continue;
            const float value = *ports[port];
            // Bits, not values: a NaN is taken once (and made a number by the
            // effect), not on every block.
            if (bits(value) == lastSeen[port]) continue;
            lastSeen[port] = bits(value);
            if (!adopting) take(port, value);
        }
    }

    void adoptNext() { adoptPending = true; }

private:
    static std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

    std::uint32_t lastSeen[kControlPortCount];
    bool adoptPending = false;
};

}  // namespace lv2bundle
