// A plucked-string phrase, synthesised with the Karplus-Strong method.
#pragma once

#include "demo/stereo_signal.h"

StereoSignal pluckedPhrase(double sampleRate, double seconds);
