/*
 * Builds small BMP images in memory and checks that decodeBmp() and bmpSize() accept and refuse
 * the same ones. makeBmp() turns a BmpShape into bytes, writing even values that no decoder should
 * take, and sample() supplies the colour expected at each position. One test compares every
 * decoded pixel with sample(); the other hands over damaged or unsupported images and expects no
 * result from either function.
 */
#include "platform/gui/bmp_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Red tells the column and green the row, so flipped rows or swapped channels show up: sample(2,
// 1) is 81, 52, 7.
CColor sample(int x, int y) { return {std::uint8_t(40 * x + 1), std::uint8_t(50 * y + 2), 7}; }

// The defaults make a valid 24-bit file, so a case names only the fields in which it differs.
struct BmpShape {
    int width = 3;  // 9 bytes a row: 3 bytes of padding
    int height = 2;
    bool file = true;
    bool topDown = false;
    std::uint16_t bitCount = 24;
    std::uint32_t compression = 0;
    std::uint32_t headerSize = 40;
    std::uint32_t coloursUsed = 0;
};

// Lowest byte first, as BMP fields are stored: 0x7FFFFFF0 becomes F0 FF FF 7F. All four bytes must
// already exist.
void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + std::size_t(i)] = std::uint8_t(value >> (8 * i));
}

// A picture of sample() pixels in the given form.
std::vector<std::uint8_t> makeBmp(const BmpShape& shape)
{
    const std::size_t fileHeader = shape.file ? 14 : 0;
    // Rows are padded to a multiple of 4 bytes: width 1 gives 3, rounded up to 4. A negative width
    // counts as 0 here, which keeps the buffer size sensible, though the header still gets the
    // negative number.
    const std::size_t stride = (std::size_t(std::max(shape.width, 0)) * 3 + 3) & ~std::size_t(3);
    const std::size_t pixelStart = fileHeader + shape.headerSize + shape.coloursUsed * 4;
    // The default file has 14 + 40 + 2 * 12 = 78 bytes. The 0xEE filling stays in the padding and
    // colour table, where a decoder reading the wrong place would meet it.
    std::vector<std::uint8_t> bytes(pixelStart + stride * std::size_t(shape.height), 0xEE);
    if (shape.file) {
        bytes[0] = 'B';
        bytes[1] = 'M';
        put32(bytes, 2, std::uint32_t(bytes.size()));
        put32(bytes, 10, std::uint32_t(pixelStart));
    }
    put32(bytes, fileHeader, shape.headerSize);
    put32(bytes, fileHeader + 4, std::uint32_t(shape.width));
    // A negative height is how a BMP says that its top row comes first.
    put32(bytes, fileHeader + 8, std::uint32_t(shape.topDown ? -shape.height : shape.height));
    bytes[fileHeader + 12] = 1;
    bytes[fileHeader + 13] = 0;
    bytes[fileHeader + 14] = std::uint8_t(shape.bitCount);
    bytes[fileHeader + 15] = std::uint8_t(shape.bitCount >> 8);
    put32(bytes, fileHeader + 16, shape.compression);
    // This field ends 36 bytes after the file header, even when headerSize is 12. The default
    // pixels leave just enough room, 14 + 12 + 24 = 50 bytes, and are written afterwards.
    put32(bytes, fileHeader + 32, shape.coloursUsed);
    for (int y = 0; y < shape.height; ++y) {
        const int stored = shape.topDown ? y : shape.height - 1 - y;
        for (int x = 0; x < shape.width; ++x) {
            std::uint8_t* p = &bytes[pixelStart + stride * std::size_t(stored) + std::size_t(x) * 3];
            // BMP pixels are stored blue, green, red.
            p[0] = sample(x, y).blue;
            p[1] = sample(x, y).green;
            p[2] = sample(x, y).red;
        }
    }
    return bytes;
}

TEST(BmpDecoder, DecodesFilesAndBareBitmapsInEitherRowOrder)
{
    struct Case {
        const char* name;
        BmpShape shape;
        std::size_t dropFromEnd = 0;
    };
    const Case cases[] = {
        {"bottom-up file", {}},
        {"top-down file", {.topDown = true}},
        {"bare bitmap", {.file = false}},
        {"bare bitmap with a colour table", {.file = false, .coloursUsed = 2}},
        {"larger info header", {.headerSize = 108}},
        {"last row without its padding", {}, 3},
        {"one pixel", {.width = 1, .height = 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = makeBmp(c.shape);
        // Dropping 3 of 78 bytes removes only the last row's padding, so all pixels are still
        // there.
        bytes.resize(bytes.size() - c.dropFromEnd);
        const std::optional<Framebuffer> image = decodeBmp(bytes);
        ASSERT_TRUE(image);
        ASSERT_EQ(image->width(), c.shape.width);
        ASSERT_EQ(image->height(), c.shape.height);
        // The headers alone give the same size: pictures are sized before they are decoded.
        const std::optional<BmpSize> size = bmpSize(bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, c.shape.width);
        EXPECT_EQ(size->height, c.shape.height);
        for (int y = 0; y < c.shape.height; ++y)
            for (int x = 0; x < c.shape.width; ++x) EXPECT_EQ(image->pixel(x, y), sample(x, y).pixel());
    }
}

TEST(BmpDecoder, RefusesWhatItCannotShowWholly)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> truncated = makeBmp({});
    // One byte more than the padding, so the last pixel loses its red.
    truncated.resize(truncated.size() - 4);
    std::vector<std::uint8_t> offsetPastEnd = makeBmp({});
    // Byte 10 holds the pixel offset. Adding the 24 pixel bytes to this one exceeds a signed
    // 32-bit number, so a careless sum could pass the length check.
    put32(offsetPastEnd, 10, 0x7FFFFFF0u);
    std::vector<std::uint8_t> offsetInsideHeader = makeBmp({});
    // The headers end at byte 54, so 20 points into the info header.
    put32(offsetInsideHeader, 10, 20);
    std::vector<std::uint8_t> headerPastEnd = makeBmp({.file = false});
    // Without a file header the info header's size stands at byte 0. This one wraps round to 0 in
    // 32 bits when 16 is added.
    put32(headerPastEnd, 0, 0xFFFFFFF0u);
    // Each entry spoils one thing. The bit-count cases change only the header field, and the
    // 4097-pixel row is stored in full, so its width is the sole ground for refusal.
    const Case cases[] = {
        {"nothing", {}},
        {"only the signature", {'B', 'M'}},
        {"8 bits a pixel", makeBmp({.bitCount = 8})},
        {"32 bits a pixel", makeBmp({.bitCount = 32})},
        {"run-length compressed", makeBmp({.compression = 1})},
        {"old core header", makeBmp({.headerSize = 12})},
        {"no width", makeBmp({.width = 0})},
        {"no height", makeBmp({.height = 0})},
        {"negative width", makeBmp({.width = -3})},
        {"wider than 4096", makeBmp({.width = 4097, .height = 1})},
        {"pixels cut short", truncated},
        {"pixels said to lie past the end", offsetPastEnd},
        {"pixels said to lie inside the header", offsetInsideHeader},
        {"header longer than the bytes", headerPastEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(decodeBmp(c.bytes));
        // The size query must refuse too, even when the headers are sound and only pixels are
        // lacking.
        EXPECT_FALSE(bmpSize(c.bytes));
    }
}

}  // namespace
