// A one-bar drum pattern of kick, snare and hi-hat, repeated.
#pragma once

#include "demo/stereo_signal.h"

StereoSignal drumLoop(double sampleRate, double seconds);
