// A ring buffer that returns its input a whole number of samples later.
#pragma once

#include <cstdint>
#include <memory>

class DelayLine {
public:
    // Every cell starts at 0.001; reads return that until the cell is written.
    DelayLine(float initialDelay, std::int32_t maximumDelay);

    void setDelay(float delay);
    float process(float input);

    std::int32_t cellCount() const { return length; }
    std::int32_t currentDelay() const;

private:
    std::unique_ptr<float[]> buffer;
    std::int32_t length;
    std::int32_t writeIndex = 0;
    std::int32_t readIndex = 0;
};
