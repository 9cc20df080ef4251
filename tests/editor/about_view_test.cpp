// The about view on its own: the picture always, the version line only when
// there is a text that does not begin with a blank.
#include <gtest/gtest.h>

#include "editor/about_view.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/frame.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/system/fake/fake_system.h"

namespace {

// Compares the window with the bare picture pixel by pixel, so whatever the view adds shows up as
// a difference, counted separately near the version line and elsewhere.
TEST(AboutView, ABlankOrMissingTextLeavesOnlyThePicture)
{
    fakeSystem().reset();
    headlessScreen().reset();
    int window = 0;
    CFrame frame({0, 0, 675, 399}, &window, nullptr);
    CBitmap picture(178);
    ASSERT_EQ(picture.getHeight(), 363);
    const struct {
        const char* text;
        bool drawsLine;
    } cases[] = {{"Version 1.0b No SSE", true}, {" Version", false}, {nullptr, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no text");
        auto* view = new AboutView({0, 0, 675, 363}, nullptr, 14, 363, &picture, {0, 0}, c.text, {54, 240, 200, 250},
                                   {244, 243, 4});
        frame.addView(view);
        frame.idle();
        int outsideLine = 0, onLine = 0;
        for (int y = 0; y < 363; ++y)
            for (int x = 0; x < 675; ++x) {
                // The picture is drawn from its origin at the window's origin, so both use the
                // same coordinates.
                const bool differs = headlessScreen().window().pixel(x, y) != picture.pixels().pixel(x, y);
                // The text box widened by 4 pixels on each side: 54 to 200 becomes 50 to 204, and
                // 240 to 250 becomes 236 to 254.
                const bool nearLine = x >= 50 && x < 204 && y >= 236 && y < 254;
                (nearLine ? onLine : outsideLine) += differs;
            }
        EXPECT_EQ(outsideLine, 0);
        EXPECT_EQ(onLine > 0, c.drawsLine) << onLine;
        frame.removeView(view);
    }
    // A null text is held as one blank, so it falls under the same leading-blank rule as "
    // Version".
    AboutView missing({0, 0, 675, 363}, nullptr, 14, 363, &picture, {0, 0}, nullptr, {}, {});
    EXPECT_STREQ(missing.getText(), " ");
    headlessScreen().reset();
}

}  // namespace
