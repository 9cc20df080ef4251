#include "engine/one_pole_smoother.h"

void OnePoleSmoother::setCutoff(float) {}
double OnePoleSmoother::process(float input) { return input; }
