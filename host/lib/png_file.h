// PNG files of RGB pictures, through libpng.
#pragma once

#include <string>

#include "host/lib/rgb_image.h"

namespace vsthost {

// False with error set when the file cannot be written.
bool writePng(const std::string& path, const RgbImage& image, std::string& error);

}  // namespace vsthost
