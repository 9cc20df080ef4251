// A spectrogram on a logarithmic frequency axis, so that the tonal content
// of low notes is as visible as that of high ones.
#pragma once

#include "host/lib/rgb_image.h"
#include "host/lib/wav_file.h"

inline constexpr double kLowestFrequency = 20.0;
inline constexpr double kHighestFrequency = 20000.0;

// Levels of both channels together, from 70 dB below the loudest point
// (black) to the loudest (white), columns in time,
// rows from 20 kHz at the top to 20 Hz at the bottom, with faint lines at
// 100 Hz, 1 kHz and 10 kHz.
vsthost::RgbImage logSpectrogram(const vsthost::AudioData& audio, int width, int height);
