#include "engine/delay_line.h"

#include <algorithm>
#include <new>

DelayLine::DelayLine(float initialDelay, std::int32_t maximumDelay)
    : buffer(new (std::nothrow) float[std::size_t(maximumDelay) + 1]), length(maximumDelay + 1)
{
    if (!buffer) return;
    std::fill_n(buffer.get(), length, 0.001f);
    setDelay(initialDelay);
}

void DelayLine::setDelay(float delay)
{
    if (delay > length - 1) {
        readIndex = writeIndex + 1 == length ? 0 : writeIndex + 1;
    } else if (!(delay >= 0)) {
        readIndex = writeIndex;
    } else {
        double position = writeIndex - double(delay);
        while (position < 0) position += length;
        // A request just above zero can round the wrapped position up to
        // length itself; the cell it means is the last one.
        readIndex = std::min(std::int32_t(position), length - 1);
    }
}
