/*
 * Reads a whole sound file into one float vector per channel, and writes FLAC or AIFF a block at a
 * time, both through libsndfile. Reading opens, decodes and closes within one call. Writing hands
 * the library's handle out as an opaque pointer: openWriter makes it, the write functions use it,
 * and close ends it. Errors from reading name the path, while those from writing hold only the
 * library's reason.
 */
#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "host/lib/sound_library.h"

namespace vsthost::sound_library {

namespace {

// Any type but FLAC becomes AIFF here, so WAV must not be sent this way. Whether the container can
// hold the sample format is left for sf_open_fd to decide.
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

// Maps the file's encoding to the nearest of our four formats. Doubles and the lossy codecs decode
// to fractional values, so they count as float32.
SampleFormat formatOfFile(int format)
{
    switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24: return SampleFormat::pcm24;
    case SF_FORMAT_PCM_32: return SampleFormat::pcm32;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS: return SampleFormat::float32;
    default: return SampleFormat::pcm16;  // 16 bits, fewer, and companded
    }
}

// Why the library could not open a file we opened, in our own words.
std::string openFailure(int code)
{
    switch (code) {
    case SF_ERR_UNRECOGNISED_FORMAT: return "not a sound file of a type this tool reads (WAV, FLAC, AIFF, Ogg ...)";
    case SF_ERR_MALFORMED_FILE: return "the file is damaged";
    case SF_ERR_UNSUPPORTED_ENCODING: return "its sample encoding is not one this tool reads";
    default: return "it cannot be read as a sound file";
    }
}

}  // namespace

bool read(const std::string& path, AudioData& audio, std::string& error)
{
    // libsndfile would call a folder a file of unknown format.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = "cannot read " + path + ": Is a directory";
        return false;
    }
    // Opened here, so that a missing or forbidden file is told in the system's words.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    // For reading, libsndfile fills this in from the file; it has to start zeroed. SF_TRUE below
    // makes sf_close close the descriptor too.
    SF_INFO info{};
    SNDFILE* file = sf_open_fd(descriptor, SFM_READ, &info, SF_TRUE);
    if (!file) {
        ::close(descriptor);
        // There is no handle after a failed open, so null asks for the error of the open itself.
        error = "cannot read " + path + ": " + openFailure(sf_error(nullptr));
        return false;
    }
    // One frame holds a sample for each channel: 1000 stereo frames need 2000 floats.
    std::vector<float> interleaved(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    const sf_count_t read = sf_readf_float(file, interleaved.data(), info.frames);
    sf_close(file);
    // The count comes from the header, so fewer decoded frames mean that the data stops short.
    // audio is still untouched at this point, and a failed read leaves it as it was.
    if (read != info.frames) {
        error = "cannot read " + path + ": the file ends early";
        return false;
    }
    audio.sampleRate = info.samplerate;
    audio.format = formatOfFile(info.format);
    audio.channels.assign(static_cast<std::size_t>(info.channels), std::vector<float>(static_cast<std::size_t>(read)));
    // Splits the interleaved samples: with two channels, frame 3 of channel 1 comes from index 3 *
    // 2 + 1 = 7.
    for (sf_count_t frame = 0; frame < read; ++frame)
        for (int c = 0; c < info.channels; ++c)
            audio.channels[static_cast<std::size_t>(c)][static_cast<std::size_t>(frame)] =
                interleaved[static_cast<std::size_t>(frame * info.channels + c)];
    return true;
}

void* openWriter(int descriptor, double sampleRate, int channels, FileType type,
                 SampleFormat format, std::string& error)
{
    SF_INFO info{};
    // The library takes whole rates only, so a fraction is dropped: 44100.5 becomes 44100.
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    info.format = libraryFormat(type, format);
    SNDFILE* opened = sf_open_fd(descriptor, SFM_WRITE, &info, SF_FALSE);
    if (!opened) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    // A float file's peak chunk would carry the time of writing.
    sf_command(opened, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    return opened;
}

bool writeFloats(void* writer, const float* samples, std::int64_t frames, std::string& error)
{
    auto* handle = static_cast<SNDFILE*>(writer);
    // Both counts are in frames, not samples, so a stereo block of 512 frames reads 1024 floats.
    if (sf_writef_float(handle, samples, frames) == frames) return true;
    error = sf_strerror(handle);
    return false;
}

bool writeIntegers(void* writer, const int* samples, std::int64_t frames, std::string& error)
{
    auto* handle = static_cast<SNDFILE*>(writer);
    // The library keeps the top bits for narrower formats, which is why samples come
    // left-justified: a 16-bit 1 is passed as 65536.
    if (sf_writef_int(handle, samples, frames) == frames) return true;
    error = sf_strerror(handle);
    return false;
}

bool close(void* writer, std::string& error)
{
    // The handle is gone after this call, so the reason is looked up from the returned code rather
    // than from the handle.
    const int code = sf_close(static_cast<SNDFILE*>(writer));
    if (code == 0) return true;
    error = sf_error_number(code);
    return false;
}

}  // namespace vsthost::sound_library
