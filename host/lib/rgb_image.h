// A picture as rows of red, green, blue bytes, top row first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vsthost {

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 3 bytes

    bool operator==(const RgbImage&) const = default;
    const std::uint8_t* at(int x, int y) const
    {
        const auto row = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        return &pixels[(row + static_cast<std::size_t>(x)) * 3];
    }
};

}  // namespace vsthost
