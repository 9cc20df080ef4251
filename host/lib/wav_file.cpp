/*
 * Turns separate float channels into interleaved samples and writes them as a sound file, piece by
 * piece. open picks one of two back ends, riff or sound, and at most one is set while a file is
 * open; write and close choose by which it is. Each write converts into a buffer that is kept for
 * the next, then hands it on. An error from a back end goes through failed, which abandons the
 * file, and only a close that succeeds commits the output to its path.
 */
#include "host/lib/wav_file.h"

#include "host/lib/riff_writer.h"
#include "host/lib/sound_library.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace vsthost {

namespace {

std::string lowerCase(std::string text)
{
    // tolower is undefined for negative values other than EOF, which a plain char beyond ASCII can
    // have; hence the cast to unsigned char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Uniform in [0, 1), from a 32-bit linear congruential generator.
double nextUniform(std::uint32_t& state)
{
    // Unsigned arithmetic wraps at 2^32, which is the generator's modulus. Dividing by 4294967296
    // keeps even the largest state below 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state) / 4294967296.0;
}

}  // namespace

bool readAudioFile(const std::string& path, AudioData& audio, std::string& error)
{
    return sound_library::read(path, audio, error);
}

std::optional<FileType> fileTypeForPath(const std::string& path)
{
    if (path == "-") return FileType::wav;
    // "Take.WAV" gives ".wav". A file named just ".wav" has no extension to the standard library
    // and so gets nullopt.
    const std::string extension = lowerCase(std::filesystem::path(path).extension().string());
    if (extension == ".wav") return FileType::wav;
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
    // Answered before the division, which a channel count of 0 would turn into a division by zero.
    if (frames < 0 || channels <= 0) return true;
    const auto frameBytes = static_cast<std::uint64_t>(channels) * static_cast<std::uint64_t>(bytesPerSample(format));
    // Dividing the limit avoids a product that could overflow. Stereo at 24 bits takes 6 bytes a
    // frame, so 715827199 frames fit and one more does not.
    return static_cast<std::uint64_t>(frames) <= kLargestPlainData / frameBytes;
}

WavWriter::WavWriter() = default;

// A file never closed is not complete: it does not take the path's place.
WavWriter::~WavWriter() { abandon(); }

bool WavWriter::open(const std::string& path, double sampleRate, int channels, SampleFormat format, std::string& error,
                     FileType type)
{
    channelCount = channels;
    sampleFormat = format;
    // The noise starts over with every file, so a writer used again gives the same bytes for the
    // same input.
    ditherState = 1;
    clipped = 0;
    if (sampleRate < 1.0 || sampleRate > 2147483647.0 || channels <= 0 || !fileTypeHolds(type, format)) {
        error = "cannot write " + path + ": no such sound file can be made";
        return false;
    }
    shownPath = path == "-" ? "to standard output" : path;
    if (!output.open(path, error)) return false;
    if (type == FileType::wav || type == FileType::rf64) {
        riff = std::make_unique<RiffWriter>();
        if (riff->open(output.stream(), sampleRate, channels, format, type == FileType::rf64, error)) return true;
        // With both back ends null, a later write is refused instead of reaching a half-opened
        // one.
        riff.reset();
    } else {
        // The library writes through the descriptor, past the stream's empty buffer.
        sound = sound_library::openWriter(fileno(output.stream()), sampleRate, channels, type, format, error);
        if (sound) return true;
    }
    return failed(error);
}

void WavWriter::convert(const float* const* channels, std::int64_t frames)
{
    const auto count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channelCount);
    if (sampleFormat == SampleFormat::float32) {
        // The buffer only grows, so it may be longer than this piece; write passes the frame count
        // along with it.
        if (interleavedFloats.size() < count) interleavedFloats.resize(count);
        for (std::int64_t frame = 0; frame < frames; ++frame)
            for (int c = 0; c < channelCount; ++c)
                interleavedFloats[static_cast<std::size_t>(frame * channelCount + c)] = channels[c][frame];
        return;
    }
    // libsndfile takes integers left-justified in 32 bits.
    const int bits = bytesPerSample(sampleFormat) * 8;
    // At 16 bits scale is 32768, largest 32767 and shift 16: the negative side reaches one step
    // further than the positive.
    const double scale = std::ldexp(1.0, bits - 1);
    const double largest = scale - 1.0;
    const int shift = 32 - bits;
    const bool dither = sampleFormat == SampleFormat::pcm16;
    if (interleavedIntegers.size() < count) interleavedIntegers.resize(count);
    for (std::int64_t frame = 0; frame < frames; ++frame)
        for (int c = 0; c < channelCount; ++c) {
            const double sample = channels[c][frame];
            // A NaN would pass through the clamp below, and converting it to an integer is
            // undefined.
            double value = std::isfinite(sample) ? sample * scale : 0.0;
            if (std::fabs(sample) > 1.0) ++clipped;
            // The difference of two uniform values lies between -1 and 1 step and is most often
            // near 0, which gives the triangular shape.
            if (dither) value += nextUniform(ditherState) - nextUniform(ditherState);
            // Clamped after the noise is added, since noise can push a sample near full scale over
            // the edge.
            value = std::clamp(std::nearbyint(value), -scale, largest);
            // At 24 bits 0.5 becomes 4194304, times 256 is 1073741824. A product in 64 bits also
            // serves negative values, whose left shift was undefined before C++20.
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
    const bool written =
        riff ? (floats ? riff->writeFloats(interleavedFloats.data(), frames, error)
                       : riff->writeIntegers(interleavedIntegers.data(), frames, error))
             : (floats ? sound_library::writeFloats(sound, interleavedFloats.data(), frames, error)
                       : sound_library::writeIntegers(sound, interleavedIntegers.data(), frames, error));
    return written || failed(error);
}

bool WavWriter::failed(std::string& error)
{
    // abandon keeps its own errors to itself, so the reason in error is still there for the
    // message.
    abandon();
    error = "cannot write " + shownPath + ": " + error;
    return false;
}

void WavWriter::abandon()
{
    riff.reset();
    std::string ignored;
    if (sound) sound_library::close(sound, ignored);
    sound = nullptr;
    output.abandon();
}

bool WavWriter::close(std::string& error)
{
    if (!riff && !sound) return true;
    bool closed = true;
    if (riff) closed = riff->close(error);
    riff.reset();
    if (sound) closed = sound_library::close(sound, error) && closed;
    sound = nullptr;
    // A back end may only find on closing that its last bytes failed, so the output is committed
    // after this check.
    if (!closed) return failed(error);
    return output.commit(error);
}

}  // namespace vsthost
