#include "host/lib/wav_file.h"

#include <sndfile.h>

namespace vsthost {

bool readAudioFile(const std::string& path, AudioData& audio, std::string& error)
{
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    if (read != info.frames) {
        error = "cannot read all of " + path;
        return false;
    }
    audio.sampleRate = info.samplerate;
    audio.channels.assign(static_cast<std::size_t>(info.channels), std::vector<float>(static_cast<std::size_t>(read)));
    for (sf_count_t frame = 0; frame < read; ++frame)
        for (int c = 0; c < info.channels; ++c)
            audio.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(frame)] =
                interleaved[static_cast<std::size_t>(frame * info.channels + c)];
    return true;
}

WavWriter::~WavWriter()
{
    std::string ignored;
    close(ignored);
}

bool WavWriter::open(const std::string& path, double sampleRate, int channels, SampleFormat format, std::string& error)
{
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = SF_FORMAT_WAV | (format == SampleFormat::float32 ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_24);
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // Floats beyond full scale become the largest integer, not a wrapped one.
    if (format == SampleFormat::pcm24) sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    file_ = file;
    channels_ = channels;
    return true;
}

bool WavWriter::write(const float* const* channels, std::int64_t frames, std::string& error)
{
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels_);
    if (interleaved_.size() < count) interleaved_.resize(count);
    for (std::int64_t frame = 0; frame < frames; ++frame)
        for (int c = 0; c < channels_; ++c)
            interleaved_[static_cast<std::size_t>(frame * channels_ + c)] = channels[c][frame];
    if (sf_writef_float(static_cast<SNDFILE*>(file_), interleaved_.data(), frames) != frames) {
        error = std::string("cannot write: ") + sf_strerror(static_cast<SNDFILE*>(file_));
        return false;
    }
    return true;
}

bool WavWriter::close(std::string& error)
{
    if (!file_) return true;
    const int code = sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    if (code != 0) {
        error = std::string("cannot complete the file: ") + sf_error_number(code);
        return false;
    }
    return true;
}

}  // namespace vsthost
