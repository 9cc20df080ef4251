/*
 * Checks drawing from the bottom up: filling and blending in a Framebuffer, text laid out in a
 * box, and bitmaps drawn through a CDrawContext. Most tests paint on a buffer of one colour and
 * then count or compare the pixels that changed. The resource tests go through the shared fake
 * system, so what they alter there is put back before the test ends.
 */
#include <gtest/gtest.h>

#include "platform/gui/bitmap.h"
#include "platform/gui/draw_context.h"
#include "platform/gui/text.h"
#include "platform/system/fake/fake_system.h"
#include "gui_fixture.h"

namespace {

constexpr CColor kPaper{255, 255, 255};
constexpr CColor kInk{0, 0, 128};

// Trims the area to the buffer first, so callers may pass a larger one; each differing pixel adds
// 1, and an empty area gives 0.
int countNot(const Framebuffer& buffer, CRect area, std::uint32_t value)
{
    area = area.intersection(buffer.bounds());
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) count += buffer.pixel(x, y) != value;
    return count;
}

TEST(Framebuffer, FillKeepsToTheBufferAndTheClip)
{
    Framebuffer buffer(10, 8, kPaper);
    // Right and bottom edges are exclusive. The left edge comes from the clip and the top edge
    // from both buffer and clip, which leaves 3 by 3 pixels.
    buffer.fill({-5, -5, 4, 3}, kInk, {1, 0, 100, 100});
    EXPECT_EQ(countNot(buffer, buffer.bounds(), kPaper.pixel()), 3 * 3);  // x 1..3, y 0..2
    EXPECT_EQ(buffer.pixel(1, 0), kInk.pixel());
    EXPECT_EQ(buffer.pixel(0, 0), kPaper.pixel());
    buffer.fill({0, 0, 100, 100}, kInk, {20, 20, 30, 30});  // clip outside: nothing
    EXPECT_EQ(countNot(buffer, buffer.bounds(), kPaper.pixel()), 9);
}

TEST(Framebuffer, BlendMixesByCoverageAndIgnoresPixelsOutside)
{
    Framebuffer buffer(2, 1, {200, 100, 0});
    buffer.blend(0, 0, {0, 200, 255}, 0);
    EXPECT_EQ(buffer.pixel(0, 0), CColor(200, 100, 0).pixel());
    buffer.blend(0, 0, {0, 200, 255}, 255);
    EXPECT_EQ(buffer.pixel(0, 0), CColor(0, 200, 255).pixel());
    // Coverage is out of 255, so 128 is slightly over half: red goes from 200 to 200 * 127 / 255,
    // rounded to 100.
    buffer.blend(1, 0, {0, 200, 255}, 128);
    EXPECT_EQ(buffer.pixel(1, 0), CColor(100, 150, 128).pixel());
    // One step outside on the left, right and bottom; without a bounds check these would touch
    // memory beyond the two pixels.
    buffer.blend(-1, 0, kInk, 255);
    buffer.blend(2, 0, kInk, 255);
    buffer.blend(0, 1, kInk, 255);
}

TEST(Text, WidthIsTheSumOfAdvancesAndUnknownCharactersAreQuestionMarks)
{
    const GlyphFace& face = normalFont();
    EXPECT_EQ(textWidth(""), 0);
    // A pair that fonts often kern, so the sum holds only if letters are placed by their advances
    // alone.
    EXPECT_EQ(textWidth("AV"), textWidth("A") + textWidth("V"));
    EXPECT_GT(textWidth("W"), textWidth("i"));
    // Character 1 lies below the face's first code point, 32, and takes the question mark's glyph.
    EXPECT_EQ(textWidth("\x01"), textWidth("?"));
    EXPECT_EQ(face.firstCodePoint, 32);
    EXPECT_EQ(face.firstCodePoint + face.glyphCount, 256);
}

TEST(Text, LineIsCentredOnItsBoxAndKeepsToTheClip)
{
    Framebuffer buffer(200, 40, kPaper);
    const CRect box{50, 10, 150, 30};
    drawTextInBox(buffer, buffer.bounds(), box, "Version", kInk);
    // Inked columns lie symmetrically about the box's centre, within a pixel.
    int first = -1, last = -1;
    // Looks at strips one pixel wide over the full height, so first and last end up as the
    // outermost inked columns.
    for (int x = 0; x < 200; ++x)
        if (countNot(buffer, {x, 0, x + 1, 40}, kPaper.pixel()) > 0) {
            if (first < 0) first = x;
            last = x;
        }
    ASSERT_GE(first, 0);
    // The 1 turns the last column into an exclusive end: columns 80 to 119 would give exactly 100,
    // the middle of 50 to 150. The tolerance leaves room for odd widths and the blank margins of
    // the letters.
    EXPECT_NEAR((first + last + 1) / 2.0, 100.0, 1.5);
    EXPECT_EQ(countNot(buffer, {0, 0, 200, 10}, kPaper.pixel()) + countNot(buffer, {0, 30, 200, 40}, kPaper.pixel()),
              0);

    Framebuffer clipped(200, 40, kPaper);
    // The clip ends at the box's centre, so part of the text must appear and the rest must not.
    drawTextInBox(clipped, {0, 0, 100, 40}, box, "Version", kInk);
    EXPECT_EQ(countNot(clipped, {100, 0, 200, 40}, kPaper.pixel()), 0);
    EXPECT_GT(countNot(clipped, {0, 0, 100, 40}, kPaper.pixel()), 0);

    Framebuffer narrow(200, 40, kPaper);  // a box narrower than the text does not clip it
    // This box has the same centre, 100, so an equal count of inked pixels means that no letter
    // was cut.
    drawTextInBox(narrow, narrow.bounds(), {95, 10, 105, 30}, "Version", kInk);
    EXPECT_EQ(countNot(narrow, narrow.bounds(), kPaper.pixel()), countNot(buffer, buffer.bounds(), kPaper.pixel()));
}

TEST(Bitmap, DrawsFromItsOffsetIntoTheClippedDestination)
{
    CBitmap picture(coordinatePicture(30, 20));
    Framebuffer target(40, 40, kPaper);
    CDrawContext context(nullptr, target, {100, 200});  // the buffer's corner is window pixel 100, 200
    // Clip and destination are in window coordinates; the right edge, 115, is buffer column 15.
    context.setClipRect({100, 200, 115, 240});
    picture.draw(&context, {105, 210, 140, 240}, {4, 3});
    // Window 105, 210 is buffer 5, 10 and shows picture pixel 4, 3.
    EXPECT_EQ(target.pixel(5, 10), coordinatePicture(30, 20).pixel(4, 3));
    // Buffer column 14 is 9 past the destination's left edge, hence picture column 4 + 9 = 13.
    EXPECT_EQ(target.pixel(14, 10), coordinatePicture(30, 20).pixel(13, 3));
    EXPECT_EQ(target.pixel(15, 10), kPaper.pixel());  // clipped
    // Picture row 19 is the last; starting from row 3 at buffer row 10, it lands on 10 + 16 = 26.
    EXPECT_EQ(target.pixel(5, 26), coordinatePicture(30, 20).pixel(4, 19));
    EXPECT_EQ(target.pixel(5, 27), kPaper.pixel());  // past the picture's bottom
    EXPECT_EQ(target.pixel(4, 10), kPaper.pixel());
}

TEST(Bitmap, TransparentDrawLeavesOutTheKeyColour)
{
    Framebuffer pixels(4, 1, {0, 255, 0});
    pixels.row(0)[1] = CColor{9, 9, 9}.pixel();
    // White is the default key, so this pixel shows whether the new key replaces it or is merely
    // added to it.
    pixels.row(0)[3] = kPaper.pixel();
    CBitmap picture(std::move(pixels));
    EXPECT_EQ(picture.getTransparentColor(), kPaper);  // white unless told
    picture.setTransparentColor({0, 255, 0});
    Framebuffer target(4, 1, kInk);
    CDrawContext context(nullptr, target);
    picture.drawTransparent(&context, {0, 0, 4, 1});
    EXPECT_EQ(target.pixel(0, 0), kInk.pixel());
    EXPECT_EQ(target.pixel(1, 0), CColor(9, 9, 9).pixel());
    EXPECT_EQ(target.pixel(2, 0), kInk.pixel());
    EXPECT_EQ(target.pixel(3, 0), kPaper.pixel());
}

TEST(Bitmap, ResourceLoadsThroughTheSystemOrStaysEmpty)
{
    const auto key = std::make_pair(std::string("BITMAP"), 9001);
    // The signature is right but the headers are missing, so loading fails after the resource was
    // found.
    fakeSystem().resources[key] = {'B', 'M', 1, 2, 3};  // not a picture
    CBitmap broken(9001);
    EXPECT_FALSE(broken.isLoaded());
    EXPECT_EQ(broken.getWidth(), 0);
    EXPECT_EQ(broken.getResourceId(), 9001);
    // The fake system outlives this test, so the entry is taken out again.
    fakeSystem().resources.erase(key);

    CBitmap missing(9002);
    EXPECT_FALSE(missing.isLoaded());
    Framebuffer target(2, 2, kInk);
    CDrawContext context(nullptr, target);
    missing.draw(&context, {0, 0, 2, 2});  // nothing to draw, nothing drawn
    EXPECT_EQ(countNot(target, target.bounds(), kInk.pixel()), 0);

    CBitmap handle(180);  // the module's own skin, through the fake system's fallback
    EXPECT_TRUE(handle.isLoaded());
    EXPECT_EQ(handle.getWidth(), 62);
    EXPECT_EQ(handle.getHeight(), 30);
    EXPECT_EQ(handle.pixels().width(), 62);  // decoded now, to the size its headers gave
    EXPECT_EQ(handle.pixels().height(), 30);
}

// The pixels are decoded when the picture is first drawn; running out of
// memory there leaves the picture blank and the window standing.
TEST(Bitmap, DecodingThatRunsOutOfMemoryAtTheFirstDrawDrawsNothing)
{
    CBitmap handle(180);
    ASSERT_TRUE(handle.isLoaded());
    // Switched on after the headers were read and before anything asks for pixels. Had they been
    // decoded already, the draw would need no memory and the test would prove nothing.
    fakeSystem().bitmapsRunOutOfMemory = true;
    Framebuffer target(4, 4, kInk);
    CDrawContext context(nullptr, target);
    EXPECT_NO_THROW(handle.draw(&context, {0, 0, 4, 4}));
    // Reset before the checks, as the flag would otherwise reach later tests.
    fakeSystem().bitmapsRunOutOfMemory = false;
    EXPECT_EQ(countNot(target, target.bounds(), kInk.pixel()), 0);
    EXPECT_EQ(handle.getWidth(), 62);  // the size stays what the headers said
}

}  // namespace
