/*
 * Turns a cutoff into the smoother's per-sample weight: 20 Hz gives about 0.00285.
 */
#include "engine/one_pole_smoother.h"

void OnePoleSmoother::setCutoff(float hz) { coefficient = 6.28319f * hz / 44100; }
