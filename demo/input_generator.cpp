// vexmora-demo-input KIND OUT.wav: writes one of the demo's musical inputs,
// 9 seconds of 44.1 kHz stereo: "pluck" (a plucked-string phrase) or
// "drums" (a drum loop).
#include <cstdio>
#include <string>

#include "demo/drum_loop.h"
#include "demo/plucked_phrase.h"
#include "host/lib/wav_file.h"

int main(int argc, char** argv)
{
    constexpr double kRate = 44100.0;
    constexpr double kSeconds = 9.0;
    const std::string kind = argc == 3 ? argv[1] : "";
    if (kind != "pluck" && kind != "drums") {
        std::fputs("usage: vexmora-demo-input pluck|drums OUT.wav\n", stderr);
        return 2;
    }
    const StereoSignal signal = kind == "pluck" ? pluckedPhrase(kRate, kSeconds) : drumLoop(kRate, kSeconds);

    vsthost::WavWriter writer;
    std::string error;
    const float* channels[] = {signal.left.data(), signal.right.data()};
    if (!writer.open(argv[2], kRate, 2, vsthost::SampleFormat::pcm24, error) ||
        !writer.write(channels, static_cast<std::int64_t>(signal.frames()), error) || !writer.close(error)) {
        std::fprintf(stderr, "vexmora-demo-input: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
