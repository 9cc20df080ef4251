/*
 * Reads WAV files through readWavFile and refuses to open a writer, so that asking for FLAC or
 * AIFF output ends with an error at open.
 */
#include "host/lib/sound_library.h"
#include "host/lib/wav_reader.h"

namespace vsthost::sound_library {

bool read(const std::string& path, AudioData& audio, std::string& error) { return readWavFile(path, audio, error); }

void* openWriter(int, double, int, FileType, SampleFormat, std::string& error)
{
    error = "this build writes WAV files only";
    return nullptr;
}

// openWriter gives no handle, so WavWriter has none to pass to these.
bool writeFloats(void*, const float*, std::int64_t, std::string&) { return false; }
bool writeIntegers(void*, const int*, std::int64_t, std::string&) { return false; }
bool close(void*, std::string&) { return true; }

}  // namespace vsthost::sound_library
