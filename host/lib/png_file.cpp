/*
 * Encodes an RGB picture as PNG with libpng's simplified API, one call to measure and one to
 * encode, and passes the bytes to writeWholeFile.
 */
#include "host/lib/png_file.h"

#include <png.h>

#include "host/lib/output_file.h"

namespace vsthost {

bool writePng(const std::string& path, const RgbImage& image, std::string& error)
{
    // Widening to size_t before multiplying keeps the product out of int arithmetic; a 2 x 2
    // picture must hold exactly 12 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 3) {
        error = "cannot write " + path + ": the picture is empty";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // Made in memory first, so the file is written as a whole or not at all.
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> bytes;
    // A null buffer makes libpng only report the needed length in size. The row stride of 0 means
    // rows packed without padding.
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        bytes.resize(size);
        if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr)) bytes.clear();
        bytes.resize(size);
    }
    if (bytes.empty()) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return writeWholeFile(path, bytes, error);
}

}  // namespace vsthost
