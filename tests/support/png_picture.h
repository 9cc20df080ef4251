// A PNG file read back as 8-bit RGB, for the tests and tools that look at
// the pictures the host tool writes. Header-only: the one reader for the
// gtest programs and for plain programs linked with libpng alone.
#pragma once

#include <png.h>

#include <cstddef>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    std::vector<int> at(int x, int y) const
    {
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const unsigned char* pixel = &rgb[(row + static_cast<std::size_t>(x)) * 3];
        return {pixel[0], pixel[1], pixel[2]};
    }
};

// An empty picture when the file is missing or no PNG; then error, if
// given, holds the reader's reason.
inline Picture readPng(const std::string& path, std::string* error = nullptr)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Picture picture;
    const auto failed = [&] {
        if (error) *error = image.message;
        png_image_free(&image);
        return Picture{};
    };
    if (!png_image_begin_read_from_file(&image, path.c_str())) return failed();
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) return failed();
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    return picture;
}
