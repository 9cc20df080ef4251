#include "engine/delay_line.h"

DelayLine::DelayLine(float, std::int32_t maximumDelay) : length(maximumDelay + 1) {}
void DelayLine::setDelay(float) {}
float DelayLine::process(float input) { return input; }
std::int32_t DelayLine::currentDelay() const { return 0; }
