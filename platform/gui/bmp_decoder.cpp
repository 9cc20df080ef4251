#include "platform/gui/bmp_decoder.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// Far beyond any skin picture, and small enough that width * height * 4
// cannot overflow a 32-bit size.
constexpr std::int64_t kMaxDimension = 4096;

std::uint32_t readU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 | std::uint32_t(bytes[at + 2]) << 16 |
           std::uint32_t(bytes[at + 3]) << 24;
}

std::uint16_t readU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint16_t(bytes[at] | bytes[at + 1] << 8);
}

// Where a picture's pixels lie, once its headers are found sound.
struct BmpLayout {
    int width;
    int height;
    bool topDown;
    std::uint64_t pixelStart;
    std::uint64_t stride;
};

std::optional<BmpLayout> bmpLayout(std::span<const std::uint8_t> bytes)
{
    // A file starts with "BM" and says where its pixels are; a bare DIB (a
    // Win32 BITMAP resource) starts with its info header, pixels right after
    // it and its optional colour table.
    const bool isFile = bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
    const std::size_t header = isFile ? kFileHeaderSize : 0;
    if (bytes.size() < header + kInfoHeaderSize) return std::nullopt;

    const std::uint32_t headerSize = readU32(bytes, header);
    const std::int64_t width = std::int32_t(readU32(bytes, header + 4));
    const std::int64_t signedHeight = std::int32_t(readU32(bytes, header + 8));
    const std::uint16_t planes = readU16(bytes, header + 12);
    const std::uint16_t bitCount = readU16(bytes, header + 14);
    const std::uint32_t compression = readU32(bytes, header + 16);
    const std::uint32_t coloursUsed = readU32(bytes, header + 32);
    if (headerSize < kInfoHeaderSize || headerSize > bytes.size() - header) return std::nullopt;
    if (planes != 1 || bitCount != 24 || compression != 0) return std::nullopt;

    const bool topDown = signedHeight < 0;
    const std::int64_t height = topDown ? -signedHeight : signedHeight;
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return std::nullopt;

    std::uint64_t pixelStart = std::uint64_t(header) + headerSize + std::uint64_t(coloursUsed) * 4;
    if (isFile) {
        pixelStart = readU32(bytes, 10);
        if (pixelStart < header + headerSize) return std::nullopt;
    }
    const std::uint64_t rowBytes = std::uint64_t(width) * 3;
    const std::uint64_t stride = (rowBytes + 3) & ~std::uint64_t(3);
    // The last row may come without its padding.
    if (pixelStart + stride * std::uint64_t(height - 1) + rowBytes > bytes.size()) return std::nullopt;
    return BmpLayout{int(width), int(height), topDown, pixelStart, stride};
}

}  // namespace

std::optional<BmpSize> bmpSize(std::span<const std::uint8_t> bytes)
{
    const std::optional<BmpLayout> layout = bmpLayout(bytes);
    if (!layout) return std::nullopt;
    return BmpSize{layout->width, layout->height};
}

std::optional<Framebuffer> decodeBmp(std::span<const std::uint8_t> bytes)
{
    const std::optional<BmpLayout> layout = bmpLayout(bytes);
    if (!layout) return std::nullopt;
    const int width = layout->width;
    const int height = layout->height;
    Framebuffer image{width, height};
    for (int y = 0; y < height; ++y) {
        const int sourceRow = layout->topDown ? y : height - 1 - y;
        const std::uint8_t* source = bytes.data() + layout->pixelStart + layout->stride * std::uint64_t(sourceRow);
        std::uint32_t* target = image.row(y);
        for (int x = 0; x < width; ++x, source += 3) target[x] = CColor{source[2], source[1], source[0]}.pixel();
    }
    return image;
}
