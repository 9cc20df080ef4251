// A ring buffer that returns its input a whole number of samples later.
#pragma once

#include <cstdint>
#include <memory>

class DelayLine {
public:
    // Every cell starts at 0.001; reads return that until the cell is written.
    // When the buffer cannot be allocated the line is unusable: allocated()
    // answers false and nothing else may be called.
    DelayLine(float initialDelay, std::int32_t maximumDelay);

    bool allocated() const { return buffer != nullptr; }

    // Rounds up to whole samples; requests outside 0..maximum are clamped and a
    // request that is not a number means no delay.
    void setDelay(float delay);

    // Writes before it reads, so delay 0 returns the input itself.
    float process(float input)
    {
        Cursor cursor(*this);
        return cursor.process(input);
    }

    // The line's positions for a stretch of samples, in a place of their own
    // where the compiler can keep them in registers, and handed back to the
    // line when the cursor ends. While a cursor is open, samples go through it
    // alone and the delay stays as it is.
    class Cursor {
    public:
        explicit Cursor(DelayLine& line)
            : line(line), cells(line.buffer.get()), length(line.length), writeIndex(line.writeIndex),
              readIndex(line.readIndex)
        {
        }
        ~Cursor()
        {
            line.writeIndex = writeIndex;
            line.readIndex = readIndex;
        }
        Cursor(const Cursor&) = delete;
        Cursor& operator=(const Cursor&) = delete;

        float process(float input)
        {
            cells[writeIndex] = input;
            if (++writeIndex == length) writeIndex = 0;
            const float output = cells[readIndex];
            if (++readIndex == length) readIndex = 0;
            return output;
        }

    private:
        DelayLine& line;
        float* const cells;
        const std::int32_t length;
        std::int32_t writeIndex;
        std::int32_t readIndex;
    };

    std::int32_t cellCount() const { return length; }
    std::int32_t currentDelay() const { return (writeIndex - readIndex + length) % length; }

private:
    std::unique_ptr<float[]> buffer;
    std::int32_t length;
    std::int32_t writeIndex = 0;
    std::int32_t readIndex = 0;
};
