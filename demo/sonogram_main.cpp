// vexmora-demo-spectrogram IN OUT.png: a spectrogram of a sound file on a
// logarithmic frequency axis from 20 Hz to 20 kHz, as a PNG image.
#include <png.h>

#include <cstdio>
#include <string>

#include "demo/log_sonogram.h"

int main(int argc, char** argv)
{
    constexpr int kWidth = 800;
    constexpr int kHeight = 300;
    if (argc != 3) {
        std::fputs("usage: vexmora-demo-spectrogram IN OUT.png\n", stderr);
        return 2;
    }
    vsthost::AudioData audio;
    std::string error;
    if (!vsthost::readAudioFile(argv[1], audio, error)) {
        std::fprintf(stderr, "vexmora-demo-spectrogram: %s\n", error.c_str());
        return 1;
    }
    const SpectrogramImage image = logSpectrogram(audio, kWidth, kHeight);
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&png, argv[2], 0, image.rgb.data(), 0, nullptr)) {
        std::fprintf(stderr, "vexmora-demo-spectrogram: cannot write %s: %s\n", argv[2], png.message);
        return 1;
    }
    return 0;
}
