// The engine's 15-bit pseudo-random integers: one generator per instance,
// never seeded, so every instance renders the same output for the same
// input. The classic C-runtime recurrence, without the runtime's lock.
#pragma once

#include <cstdint>

class RandomSource {
public:
    // An integer uniform over 0..32767.
    int next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFFu);
    }

private:
    std::uint32_t state = 1;
};
