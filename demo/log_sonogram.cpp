/*
 * Each image column gets one windowed transform per channel, centred on the middle of its share of
 * the sound. The power of the channels is averaged, then gathered into rows through a table of bin
 * ranges that is worked out once beforehand. Colouring waits until every level is known, because
 * levels are shown relative to the loudest one. The frequency lines go on last, over the finished
 * picture.
 */
#include "demo/log_sonogram.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace {

constexpr int kFftSize = 8192;
// Takes the place of the logarithm of zero, so silence has a finite level.
constexpr double kFloorDb = -200.0;
constexpr double kShownRangeDb = 70.0;
constexpr double kPi = 3.14159265358979323846;

// In-place radix-2 transform; the size is a power of two.
void fft(std::vector<std::complex<double>>& data)
{
    const std::size_t n = data.size();
    // Puts the data in bit-reversed order, which the in-place passes below need. j counts with its
    // carry running downwards from the top bit: for n = 8 it goes 4, 2, 6, 1. Swapping only when i
    // < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(data[i], data[j]);
    }
    // Each pass joins neighbouring transforms of half the length into one, until a single one
    // spans the data.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * kPi / static_cast<double>(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1.0;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> even = data[start + k];
                const std::complex<double> odd = data[start + k + length / 2] * turn;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
                turn *= step;
            }
        }
    }
}

// Black through blue, red and yellow to white.
void colour(double level, std::uint8_t* rgb)
{
    static const double stops[][3] = {{0, 0, 0}, {0, 0, 0.6}, {0.8, 0, 0.4}, {1, 0.6, 0}, {1, 1, 0.3}, {1, 1, 1}};
    const double position = std::clamp(level, 0.0, 1.0) * 5.0;
    // Stops at 4 so that low + 1 stays inside the table: level 1 gives position 5, low 4 and mix
    // 1, which is pure white.
    const int low = std::min(static_cast<int>(position), 4);
    const double mix = position - low;
    for (int c = 0; c < 3; ++c)
        rgb[c] =
            static_cast<std::uint8_t>(std::lround(255.0 * (stops[low][c] * (1.0 - mix) + stops[low + 1][c] * mix)));
}

// Row 0 gives the highest frequency and row height - 1 the lowest. Fractional rows give the edges
// between rows; the height must be above 1.
double rowFrequency(double row, int height)
{
    const double fromBottom = (height - 1 - row) / static_cast<double>(height - 1);
    return kLowestFrequency * std::pow(kHighestFrequency / kLowestFrequency, fromBottom);
}

}  // namespace

vsthost::RgbImage logSpectrogram(const vsthost::AudioData& audio, int width, int height)
{
    vsthost::RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    const std::int64_t frames = audio.frames();
    if (frames == 0 || audio.channels.empty() || width <= 0 || height <= 1) return image;

    std::vector<double> window(kFftSize);
    // The sum is the window's gain for a steady signal, divided out again when power becomes
    // amplitude.
    double windowSum = 0.0;
    for (int i = 0; i < kFftSize; ++i) {
        window[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(2.0 * kPi * i / (kFftSize - 1));
        windowSum += window[static_cast<std::size_t>(i)];
    }
    // Every row covers the bins between its edges, half a row either side.
    std::vector<std::pair<int, int>> rowBins(static_cast<std::size_t>(height));
    const double binWidth = audio.sampleRate / kFftSize;
    for (int row = 0; row < height; ++row) {
        // Rounding outwards leaves no row without a bin, even where rows are narrower than bins.
        // At 44.1 kHz and height 300 the bottom row spans about 19.8 to 20.2 Hz, 3.67 to 3.76
        // bins, and takes bins 3 and 4.
        const int first = static_cast<int>(std::floor(rowFrequency(row + 0.5, height) / binWidth));
        const int last = static_cast<int>(std::ceil(rowFrequency(row - 0.5, height) / binWidth));
        rowBins[static_cast<std::size_t>(row)] = {std::clamp(first, 0, kFftSize / 2),
                                                  std::clamp(last, 0, kFftSize / 2)};
    }

    std::vector<double> levels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kFloorDb);
    std::vector<std::complex<double>> data(kFftSize);
    std::vector<double> power(kFftSize / 2 + 1);
    const double channels = static_cast<double>(audio.channels.size());
    for (int column = 0; column < width; ++column) {
        std::fill(power.begin(), power.end(), 0.0);
        // The middle of the column's share: 8000 frames over 4 columns give 1000, 3000, 5000 and
        // 7000.
        const std::int64_t centre = frames * (2 * column + 1) / (2 * width);
        for (const std::vector<float>& channel : audio.channels) {
            for (int i = 0; i < kFftSize; ++i) {
                const std::int64_t frame = centre - kFftSize / 2 + i;
                // Near both ends the window reaches past the sound, and silence fills the rest.
                const double sample = frame >= 0 && frame < frames ? channel[static_cast<std::size_t>(frame)] : 0.0;
                data[static_cast<std::size_t>(i)] = sample * window[static_cast<std::size_t>(i)];
            }
            fft(data);
            for (std::size_t bin = 0; bin < power.size(); ++bin) power[bin] += std::norm(data[bin]) / channels;
        }
        for (int row = 0; row < height; ++row) {
            const auto [first, last] = rowBins[static_cast<std::size_t>(row)];
            // The mean over the row's bins: the maximum of many noisy bins
            // would paint every high row bright.
            double sum = 0.0;
            for (int bin = first; bin <= last; ++bin) sum += power[static_cast<std::size_t>(bin)];
            // A full-scale sine alone in its row reads 0 dB.
            const double amplitude = 2.0 * std::sqrt(sum / (last - first + 1)) / windowSum;
            levels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)] =
                amplitude > 0.0 ? std::max(kFloorDb, 20.0 * std::log10(amplitude)) : kFloorDb;
        }
    }
    const double loudest = *std::max_element(levels.begin(), levels.end());
    for (std::size_t i = 0; i < levels.size(); ++i)
        colour((levels[i] - (loudest - kShownRangeDb)) / kShownRangeDb, &image.pixels[i * 3]);
    for (double frequency : {100.0, 1000.0, 10000.0}) {
        const double fromBottom =
            std::log(frequency / kLowestFrequency) / std::log(kHighestFrequency / kLowestFrequency);
        // The inverse of rowFrequency: at height 300, 1 kHz lies 0.566 of the way up, which is row
        // 130.
        const auto row = static_cast<std::size_t>(std::lround((height - 1) * (1.0 - fromBottom)));
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); x += 2)
            for (int c = 0; c < 3; ++c) {
                // Every second pixel is raised to at least 110 and never darkened, so bright
                // content shows through the line.
                std::uint8_t& value =
                    image.pixels[(row * static_cast<std::size_t>(width) + x) * 3 + static_cast<std::size_t>(c)];
                value = static_cast<std::uint8_t>(std::max<int>(value, 110));
            }
    }
    return image;
}
