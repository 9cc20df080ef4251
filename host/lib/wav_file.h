// Sound files through libsndfile: any format it reads, as separate channels
// of floats, and WAV, RF64, FLAC or AIFF written in pieces.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/lib/output_file.h"

namespace vsthost {

enum class SampleFormat { pcm16, pcm24, pcm32, float32 };
enum class FileType { wav, rf64, flac, aiff };

struct AudioData {
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;  // all of one length
    // The file's own samples, or the nearest of these that holds them all
    // (8-bit and companded ones in pcm16, doubles and lossy ones in float32).
    SampleFormat format = SampleFormat::float32;
    std::int64_t frames() const { return channels.empty() ? 0 : static_cast<std::int64_t>(channels[0].size()); }
};

// Reads a whole sound file: any format libsndfile knows, or WAV alone in a
// build without it (see wav_reader.h). False with error set.
bool readAudioFile(const std::string& path, AudioData& audio, std::string& error);

// The type a file name asks for by its extension (.wav, .flac, .aiff or .aif,
// in any case); nullopt for any other extension and for none. "-" (standard
// output) is WAV.
std::optional<FileType> fileTypeForPath(const std::string& path);
// FLAC holds 16 and 24 bits only; the others hold every format.
bool fileTypeHolds(FileType type, SampleFormat format);
int bytesPerSample(SampleFormat format);

// A RIFF or AIFF size field counts 32 bits, so the sample data of a plain WAV
// or AIFF file must stay below 4 GiB, with room for the header.
inline constexpr std::uint64_t kLargestPlainData = 0xFFFFFFFFull - 4096;
bool fitsInPlainFile(std::int64_t frames, int channels, SampleFormat format);

class RiffWriter;

// Writes a sound file in pieces, so a long render need not be held in memory.
// Integer formats are rounded, clipped at full scale (never wrapped) and, at
// 16 bits, dithered with triangular noise from a fixed seed, so two renders of
// the same input are the same bytes. The files carry no time stamp.
class WavWriter {
public:
    WavWriter();
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // A path of "-" writes to standard output once the file is complete (a
    // WAV header is only final at the end, and a pipe cannot be rewound); a
    // file, device or pipe of the path gets the bytes as OutputFile says.
    bool open(const std::string& path, double sampleRate, int channels, SampleFormat format, std::string& error,
              FileType type = FileType::wav);
    // Appends `frames` frames taken from one pointer per channel.
    bool write(const float* const* channels, std::int64_t frames, std::string& error);
    // Completes the file; false if the last bytes could not be written.
    bool close(std::string& error);
    // Closes a file that is not to be used: nothing reaches the path, which
    // keeps what it held.
    void abandon();

    // Samples beyond full scale that an integer format clipped. Samples that
    // are not finite become silence in an integer format.
    std::int64_t clippedSamples() const { return clipped; }

private:
    void convert(const float* const* channels, std::int64_t frames);
    // Abandons the file and puts the path before the reason in error.
    bool failed(std::string& error);

    // WAV and RF64 go through our own writer, FLAC and AIFF through
    // libsndfile, both into the output's stream.
    OutputFile output;
    std::string shownPath;
    std::unique_ptr<RiffWriter> riff;
    void* sound = nullptr;  // SNDFILE, kept out of this header
    int channelCount = 0;
    SampleFormat sampleFormat = SampleFormat::float32;
    std::vector<float> interleavedFloats;
    std::vector<int> interleavedIntegers;
    std::uint32_t ditherState = 1;
    std::int64_t clipped = 0;
};

}  // namespace vsthost
