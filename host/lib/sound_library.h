// What the sound files leave to a library: reading any format, and writing
// FLAC and AIFF. libsndfile where the build has it (sound_library_sndfile.cpp);
// elsewhere WAV alone through our own reader, and no other type written
// (sound_library_wav_only.cpp). Any thread, one file per thread.
#pragma once

#include <cstdint>
#include <string>

#include "host/lib/wav_file.h"

namespace vsthost::sound_library {

bool read(const std::string& path, AudioData& audio, std::string& error);

// A FLAC or AIFF writer on an open descriptor, which stays the caller's;
// null with error set. The writers' errors are the reasons alone.
void* openWriter(int descriptor, double sampleRate, int channels, FileType type,
                 SampleFormat format, std::string& error);
// Interleaved floats, or left-justified 32-bit integers.
bool writeFloats(void* writer, const float* samples, std::int64_t frames, std::string& error);
bool writeIntegers(void* writer, const int* samples, std::int64_t frames, std::string& error);
// Completes and frees the writer.
bool close(void* writer, std::string& error);

}  // namespace vsthost::sound_library
