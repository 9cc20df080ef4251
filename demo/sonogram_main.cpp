// vexmora-demo-spectrogram IN OUT.png: a spectrogram of a sound file on a
// logarithmic frequency axis from 20 Hz to 20 kHz, as a PNG image.
#include <cstdio>
#include <string>

#include "demo/log_sonogram.h"
#include "host/lib/png_file.h"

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
    if (!vsthost::writePng(argv[2], logSpectrogram(audio, kWidth, kHeight), error)) {
        std::fprintf(stderr, "vexmora-demo-spectrogram: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
