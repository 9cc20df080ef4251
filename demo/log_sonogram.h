// A spectrogram on a logarithmic frequency axis, so that the tonal content
// of low notes is as visible as that of high ones.
#pragma once

#include <cstdint>
#include <vector>

#include "host/lib/wav_file.h"

struct SpectrogramImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // rows from the top (highest frequency) down
};

inline constexpr double kLowestFrequency = 20.0;
inline constexpr double kHighestFrequency = 20000.0;

// Levels of both channels together, from 70 dB below the loudest point
// (black) to the loudest (white), columns in time,
// rows from 20 kHz at the top to 20 Hz at the bottom, with faint lines at
// 100 Hz, 1 kHz and 10 kHz.
SpectrogramImage logSpectrogram(const vsthost::AudioData& audio, int width, int height);
