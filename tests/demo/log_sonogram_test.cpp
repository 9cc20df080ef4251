// The spectrogram puts each tone at its height on the logarithmic axis.
#include <gtest/gtest.h>

#include <cmath>

#include "demo/log_sonogram.h"

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 300;

vsthost::AudioData tone(double frequency)
{
    vsthost::AudioData audio;
    audio.sampleRate = 44100.0;
    audio.channels.assign(2, std::vector<float>(44100));
    for (std::size_t i = 0; i < audio.channels[0].size(); ++i)
        audio.channels[0][i] = audio.channels[1][i] =
            static_cast<float>(0.5 * std::sin(2.0 * 3.14159265358979 * frequency * static_cast<double>(i) / 44100.0));
    return audio;
}

int brightness(const vsthost::RgbImage& image, int column, int row)
{
    const std::size_t at = (static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(column)) * 3;
    return image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2];
}

TEST(LogSpectrogram, TonesSitAtTheirHeightOnALogarithmicAxis)
{
    for (const double frequency : {55.0, 440.0, 3520.0, 15000.0}) {
        const vsthost::RgbImage image = logSpectrogram(tone(frequency), kWidth, kHeight);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(kWidth * kHeight * 3));
        int brightestRow = 0;
        for (int row = 0; row < kHeight; ++row)
            if (brightness(image, kWidth / 2, row) > brightness(image, kWidth / 2, brightestRow)) brightestRow = row;
        const double fromBottom = std::log(frequency / 20.0) / std::log(1000.0);
        // Within a row or two, or one transform bin where rows are finer than bins (55 Hz).
        EXPECT_NEAR(brightestRow, (kHeight - 1) * (1.0 - fromBottom), 4.0) << frequency;
        // Three octaves away the picture is dark.
        const int away = brightestRow < kHeight / 2 ? brightestRow + 90 : brightestRow - 90;
        EXPECT_LT(brightness(image, kWidth / 2, away), 150) << frequency;
    }
}

}  // namespace
