#include "host/lib/wav_file.h"

#include "host/lib/riff_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>

namespace vsthost {

namespace {

std::string lowerCase(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// FLAC and AIFF through libsndfile.
int libraryFormat(FileType type, SampleFormat format)
{
    const int container = type == FileType::flac ? SF_FORMAT_FLAC : SF_FORMAT_AIFF;
    switch (format) {
    case SampleFormat::pcm16: return container | SF_FORMAT_PCM_16;
    case SampleFormat::pcm24: return container | SF_FORMAT_PCM_24;
    case SampleFormat::pcm32: return container | SF_FORMAT_PCM_32;
    case SampleFormat::float32: break;
    }
    return container | SF_FORMAT_FLOAT;
}

// Uniform in [0, 1), from a 32-bit linear congruential generator.
double nextUniform(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state) / 4294967296.0;
}

}  // namespace

bool readAudioFile(const std::string& path, AudioData& audio, std::string& error)
{
    // libsndfile would call a folder a file of unknown format.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read " + path + ": Is a directory";
        return false;
    }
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
        error = "cannot read " + path + ": the file ends early";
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

std::optional<FileType> fileTypeForPath(const std::string& path)
{
    if (path == "-") return FileType::wav;
    const std::string extension = lowerCase(std::filesystem::path(path).extension().string());
    if (extension.empty() || extension == ".wav") return FileType::wav;
    if (extension == ".flac") return FileType::flac;
    if (extension == ".aiff" || extension == ".aif") return FileType::aiff;
    return std::nullopt;
}

bool fileTypeHolds(FileType type, SampleFormat format)
{
    return type != FileType::flac || format == SampleFormat::pcm16 || format == SampleFormat::pcm24;
}

int bytesPerSample(SampleFormat format)
{
    switch (format) {
    case SampleFormat::pcm16: return 2;
    case SampleFormat::pcm24: return 3;
    case SampleFormat::pcm32:
    case SampleFormat::float32: break;
    }
    return 4;
}

bool fitsInPlainFile(std::int64_t frames, int channels, SampleFormat format)
{
    if (frames < 0 || channels <= 0) return true;
    const auto frameBytes = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(bytesPerSample(format));
    return static_cast<std::uint64_t>(frames) <= kLargestPlainData / frameBytes;
}

WavWriter::WavWriter() = default;

WavWriter::~WavWriter()
{
    std::string ignored;
    close(ignored);
}

bool WavWriter::open(const std::string& path, double sampleRate, int channels, SampleFormat format, std::string& error,
                     FileType type)
{
    channelCount = channels;
    sampleFormat = format;
    ditherState = 1;
    clipped = 0;
    if (sampleRate < 1.0 || sampleRate > 2147483647.0 || channels <= 0 || !fileTypeHolds(type, format)) {
        error = "cannot write " + path + ": no such sound file can be made";
        return false;
    }
    if (type == FileType::wav || type == FileType::rf64) {
        toStandardOutput = path == "-";
        errno = 0;
        stream = toStandardOutput ? std::tmpfile() : std::fopen(path.c_str(), "wb");
        if (!stream) {
            error = "cannot write " + (toStandardOutput ? std::string("to standard output") : path) + ": " +
                    std::strerror(errno);
            return false;
        }
        riff = std::make_unique<RiffWriter>();
        if (!riff->open(stream, sampleRate, channels, format, type == FileType::rf64, error)) {
            std::fclose(stream);
            stream = nullptr;
            riff.reset();
            return false;
        }
        return true;
    }
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = libraryFormat(type, format);
    SNDFILE* opened = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!opened) {
        error = "cannot write " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    // A float file's peak chunk would carry the time of writing.
    sf_command(opened, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    sound = opened;
    return true;
}

void WavWriter::convert(const float* const* channels, std::int64_t frames)
{
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount);
    if (sampleFormat == SampleFormat::float32) {
        if (interleavedFloats.size() < count) interleavedFloats.resize(count);
        for (std::int64_t frame = 0; frame < frames; ++frame)
            for (int c = 0; c < channelCount; ++c)
                interleavedFloats[static_cast<std::size_t>(frame * channelCount + c)] = channels[c][frame];
        return;
    }
    // libsndfile takes integers left-justified in 32 bits.
    const int bits = bytesPerSample(sampleFormat) * 8;
    const double scale = std::ldexp(1.0, bits - 1);
    const double largest = scale - 1.0;
    const int shift = 32 - bits;
    const bool dither = sampleFormat == SampleFormat::pcm16;
    if (interleavedIntegers.size() < count) interleavedIntegers.resize(count);
    for (std::int64_t frame = 0; frame < frames; ++frame)
        for (int c = 0; c < channelCount; ++c) {
            const double sample = channels[c][frame];
            double value = std::isfinite(sample) ? sample * scale : 0.0;
            if (std::fabs(sample) > 1.0) ++clipped;
            if (dither) value += nextUniform(ditherState) - nextUniform(ditherState);
            value = std::clamp(std::nearbyint(value), -scale, largest);
            const auto integer = static_cast<std::int64_t>(value) * (std::int64_t{1} << shift);
            interleavedIntegers[static_cast<std::size_t>(frame * channelCount + c)] = static_cast<int>(integer);
        }
}

bool WavWriter::write(const float* const* channels, std::int64_t frames, std::string& error)
{
    if (!riff && !sound) {
        error = "cannot write: the file is not open";
        return false;
    }
    convert(channels, frames);
    const bool floats = sampleFormat == SampleFormat::float32;
    if (riff)
        return floats ? riff->writeFloats(interleavedFloats.data(), frames, error)
                      : riff->writeIntegers(interleavedIntegers.data(), frames, error);
    auto* handle = static_cast<SNDFILE*>(sound);
    const sf_count_t written = floats ? sf_writef_float(handle, interleavedFloats.data(), frames)
                                      : sf_writef_int(handle, interleavedIntegers.data(), frames);
    if (written != frames) {
        error = std::string("cannot write: ") + sf_strerror(handle);
        return false;
    }
    return true;
}

bool WavWriter::copyToStandardOutput(std::string& error)
{
    std::rewind(stream);
    char buffer[1 << 16];
    std::size_t got = 0;
    bool copied = true;
    while (copied && (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
        copied = std::fwrite(buffer, 1, got, stdout) == got;
    copied = copied && !std::ferror(stream) && std::fflush(stdout) == 0;
    if (!copied) error = "cannot write to standard output";
    return copied;
}

void WavWriter::abandon()
{
    toStandardOutput = false;
    std::string ignored;
    close(ignored);
}

bool WavWriter::close(std::string& error)
{
    bool closed = true;
    if (riff) {
        closed = riff->close(error);
        if (closed && toStandardOutput) closed = copyToStandardOutput(error);
        riff.reset();
    }
    if (stream) {
        if (std::fclose(stream) != 0 && closed) {
            error = std::string("cannot complete the file: ") + std::strerror(errno);
            closed = false;
        }
        stream = nullptr;
    }
    if (sound) {
        const int code = sf_close(static_cast<SNDFILE*>(sound));
        sound = nullptr;
        if (code != 0) {
            error = std::string("cannot complete the file: ") + sf_error_number(code);
            closed = false;
        }
    }
    return closed;
}

}  // namespace vsthost
