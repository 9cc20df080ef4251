// WAV and RF64 files written directly, so the header is exactly what readers
// want: a float format record with its extension size, the extensible format
// for more than 16 bits or more than two channels, a fact chunk for floats
// and nothing that changes from run to run. libsndfile's own WAV header makes
// sox warn about float files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "host/lib/wav_file.h"

namespace vsthost {

// Each call that fails sets error to the reason alone.
class RiffWriter {
public:
    // Writes the header for an unknown length into `file`, which must be
    // seekable and stays the caller's. RF64 keeps its sizes in 64 bits.
    bool open(std::FILE* file, double sampleRate, int channels, SampleFormat format, bool rf64, std::string& error);
    // Interleaved samples: floats for float32, left-justified 32-bit integers otherwise.
    bool writeFloats(const float* samples, std::int64_t frames, std::string& error);
    bool writeIntegers(const int* samples, std::int64_t frames, std::string& error);
    // Pads the data to an even size and fills in the sizes.
    bool close(std::string& error);

private:
    bool writeBytes(std::int64_t frames, std::string& error);

    std::FILE* file = nullptr;
    int channelCount = 0;
    SampleFormat sampleFormat = SampleFormat::float32;
    bool isRf64 = false;
    long factOffset = -1;  // where the fact chunk's frame count sits, if there is one
    long dataSizeOffset = 0;
    long dataStart = 0;
    std::uint64_t frameCount = 0;
    std::vector<std::uint8_t> bytes;
};

}  // namespace vsthost
