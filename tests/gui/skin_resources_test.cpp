// The skin pictures as the module carries them: each decodes at the size the
// editor's layout assumes, in the file form (Linux) and in the bare form the
// Windows resource compiler keeps, and the green transparency key appears
// only where a picture must be see-through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/gui/bmp_decoder.h"
#include "resources/embedded_resources.h"

namespace {

constexpr std::uint32_t kKey = 0x00ff00;    // the bitmap cache's transparent colour
constexpr std::uint32_t kWhite = 0xffffff;  // the toolkit's default transparent colour
constexpr int kBmpFileHeaderSize = 14;

struct Picture {
    int id;
    int width;
    int height;
};

constexpr Picture kPictures[] = {
    {176, 675, 399},  // background
    {178, 675, 363},  // about picture
    {180, 62, 30},    // slider handle
    {201, 19, 38},    // switch images, off above on
    // The same drawn at twice the size.
    {1176, 1350, 798},
    {1178, 1350, 726},
    {1180, 124, 60},
    {1201, 38, 76},
};

Framebuffer skinPicture(int id)
{
    std::optional<Framebuffer> picture = decodeBmp(embeddedResource("BITMAP", id));
    if (!picture) ADD_FAILURE() << "bitmap " << id << " does not decode";
    return picture.value_or(Framebuffer{});
}

int count(const Framebuffer& picture, std::uint32_t pixel)
{
    int found = 0;
    for (const std::uint32_t p : picture.data()) found += p == pixel;
    return found;
}

int luminanceSum(const Framebuffer& picture, int top, int bottom)
{
    int sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const CColor c = CColor::fromPixel(picture.pixel(x, y));
            sum += c.red + c.green + c.blue;
        }
    return sum;
}

TEST(SkinResources, EveryPictureDecodesAtItsSizeAsFileAndAsBareBitmap)
{
    for (const Picture& expected : kPictures) {
        SCOPED_TRACE(expected.id);
        const std::span<const std::uint8_t> file = embeddedResource("BITMAP", expected.id);
        ASSERT_GT(file.size(), std::size_t(kBmpFileHeaderSize));
        const std::optional<Framebuffer> fromFile = decodeBmp(file);
        ASSERT_TRUE(fromFile);
        EXPECT_EQ(fromFile->width(), expected.width);
        EXPECT_EQ(fromFile->height(), expected.height);
        const std::optional<Framebuffer> bare = decodeBmp(file.subspan(kBmpFileHeaderSize));
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->data(), fromFile->data());
    }
}

TEST(SkinResources, OnlyTheHandleCarriesTheGreenKey)
{
    // The switches are drawn opaque over a background that already matches
    // their corners; a key pixel there, or in the two big pictures, would
    // show the wrong thing under a toolkit that keys them.
    for (const int id : {176, 178, 201, 1176, 1178, 1201}) {
        SCOPED_TRACE(id);
        const Framebuffer picture = skinPicture(id);
        EXPECT_EQ(count(picture, kKey), 0);
        EXPECT_EQ(count(picture, kWhite), 0);
    }
}

TEST(SkinResources, HandleIsKeyedOnlyAroundItsCapAndCentredOnTheValue)
{
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const Framebuffer handle = skinPicture(scale == 1 ? 180 : 1180);
        ASSERT_EQ(handle.width(), 62 * scale);
        // The handle's left edge plus 31 is the value's position, so the cap must
        // be symmetric about column 31 (at twice the size the columns 62 and 63)
        // and opaque there over its whole height.
        const int valueLeft = 31 * scale, valueRight = valueLeft + scale - 1;
        const auto isKey = [&](int x, int y) { return handle.pixel(x, y) == kKey; };
        int keyPixels = 0;
        for (int y = 0; y < handle.height(); ++y) {
            EXPECT_FALSE(isKey(valueLeft, y) || isKey(valueRight, y)) << "row " << y;
            for (int d = 1; d <= 30 * scale; ++d)
                EXPECT_EQ(isKey(valueLeft - d, y), isKey(valueRight + d, y)) << "row " << y << ", " << d;
            for (int x = 0; x < handle.width(); ++x) {
                if (!isKey(x, y)) continue;
                ++keyPixels;
                // Only the column(s) left of the cap and its stepped corners.
                const int corner = 2 * scale;
                const bool nearCorner = (y < corner || y >= handle.height() - corner) &&
                                        (x < corner + scale || x >= handle.width() - corner);
                EXPECT_TRUE(x < scale || nearCorner) << x << "," << y;
            }
        }
        EXPECT_GT(keyPixels, handle.height());  // the corners are cut, not square
        // Nothing was blended with the key: a greenish fringe would show on every slider.
        for (const std::uint32_t p : handle.data()) {
            if (p == kKey) continue;
            const CColor c = CColor::fromPixel(p);
            EXPECT_LT(c.green - std::max(c.red, c.blue), 40) << std::hex << p;
        }
    }
}

TEST(SkinResources, SwitchShowsOffAboveAndALitOnBelow)
{
    for (const int id : {201, 1201}) {
        const Framebuffer switches = skinPicture(id);
        const int half = switches.height() / 2;
        const int off = luminanceSum(switches, 0, half);
        const int on = luminanceSum(switches, half, switches.height());
        EXPECT_GT(on, 3 * off) << id;
    }
}

}  // namespace
