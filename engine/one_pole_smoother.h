// A first-order low-pass filter for control signals.
#pragma once

class OnePoleSmoother {
public:
    void setCutoff(float hz);
    double process(float input);

    float currentState() const { return state; }
    float currentCoefficient() const { return coefficient; }

private:
    float state = 0.0f;
    float coefficient = 1.0f;
};
