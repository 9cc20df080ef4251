// WAV files read without a library, for the build that has none: RIFF and
// RF64, integer samples of 8 to 32 bits and floats of 32 or 64, plain or in
// the extensible format record. Any thread.
#pragma once

#include <string>

#include "host/lib/wav_file.h"

namespace vsthost {

// False with error set when the file cannot be read or is no such WAV file.
bool readWavFile(const std::string& path, AudioData& audio, std::string& error);

}  // namespace vsthost
