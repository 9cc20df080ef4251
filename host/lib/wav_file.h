// WAV reading and writing through libsndfile, as separate channels of floats.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vsthost {

struct AudioData {
    double sampleRate = 0.0;
    std::vector<std::vector<float>> channels;  // all of one length
    std::int64_t frames() const { return channels.empty() ? 0 : static_cast<std::int64_t>(channels[0].size()); }
};

// Reads a whole sound file of any format libsndfile knows; false with error set.
bool readAudioFile(const std::string& path, AudioData& audio, std::string& error);

enum class SampleFormat { float32, pcm24 };

// Writes a WAV file in pieces, so a long render need not be held in memory.
class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    bool open(const std::string& path, double sampleRate, int channels, SampleFormat format, std::string& error);
    // Appends `frames` frames taken from one pointer per channel.
    bool write(const float* const* channels, std::int64_t frames, std::string& error);
    // Completes the file; false if the last bytes could not be written.
    bool close(std::string& error);

private:
    void* file_ = nullptr;  // SNDFILE, kept out of this header
    int channels_ = 0;
    std::vector<float> interleaved_;
};

}  // namespace vsthost
