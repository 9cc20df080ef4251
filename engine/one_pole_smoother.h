// A first-order low-pass filter for control signals.
#pragma once

#include "engine/flush.h"

class OnePoleSmoother {
public:
    // The coefficient is fixed against a 44100 Hz reference, whatever rate the
    // host runs at.
    void setCutoff(float hz);

    // The arithmetic is single precision; the result is handed on widened and
    // unflushed, while the kept state is flushed.
    double process(float input)
    {
        const float next = state + coefficient * (input - state);
        state = flushed(next);
        return next;
    }

    float currentState() const { return state; }
    float currentCoefficient() const { return coefficient; }

private:
    float state = 0.0f;
    float coefficient = 1.0f;  // passes the input through until a cutoff is set
};
