// Digests of rectangles of a PNG picture, so that pictures written by the
// two builds' host tools (with different PNG encoders, and possibly of
// different extents) can be compared window by window.
// Usage: picture_regions FILE X,Y REGION...   X,Y: the picture's corner in
// editor window coordinates; REGION: WxH+X+Y in the same coordinates.
#include <cstddef>
#include <cstdio>
#include <string>

#include "tests/support/png_picture.h"

namespace {

bool parseRegion(const char* text, int& width, int& height, int& x, int& y)
{
    char end = 0;
    return std::sscanf(text, "%dx%d%d%d%c", &width, &height, &x, &y, &end) == 4 && width > 0 && height > 0;
}

}  // namespace

int main(int argc, char** argv)
{
    int originX = 0;
    int originY = 0;
    char end = 0;
    if (argc < 4 || std::sscanf(argv[2], "%d,%d%c", &originX, &originY, &end) != 2) {
        std::fputs("usage: picture_regions FILE X,Y WxH+X+Y...\n", stderr);
        return 2;
    }
    std::string error;
    const Picture picture = readPng(argv[1], &error);
    if (picture.rgb.empty()) {
        std::fprintf(stderr, "picture_regions: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const int pictureWidth = picture.width;
    const int pictureHeight = picture.height;
    for (int i = 3; i < argc; ++i) {
        int width = 0, height = 0, x = 0, y = 0;
        if (!parseRegion(argv[i], width, height, x, y)) {
            std::fprintf(stderr, "picture_regions: bad region %s\n", argv[i]);
            return 2;
        }
        const int left = x - originX;
        const int top = y - originY;
        if (left < 0 || top < 0 || left + width > pictureWidth || top + height > pictureHeight) {
            std::printf("%s outside\n", argv[i]);
            continue;
        }
        // FNV-1a over the region's bytes, row by row.
        unsigned long long hash = 1469598103934665603ull;
        for (int row = top; row < top + height; ++row)
            for (std::size_t at = (std::size_t(row) * pictureWidth + left) * 3,
                             stop = at + std::size_t(width) * 3;
                 at < stop; ++at)
                hash = (hash ^ picture.rgb[at]) * 1099511628211ull;
        std::printf("%s %016llx\n", argv[i], hash);
    }
    return 0;
}
