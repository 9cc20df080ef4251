/*
 * Clicks on two kinds of button in a headless window and checks both the values their listener
 * receives and the pixels shown. The buttons share a bitmap of two stacked images, green above for
 * 0 and red below for on or pressed. Mouse input is given first, and play() is called before the
 * results are read.
 */
#include "platform/gui/controls.h"
#include "gui_fixture.h"

namespace {

constexpr CColor kUpper{10, 200, 10};
constexpr CColor kLower{200, 10, 10};
// Ten by ten pixels, the size of one image; 25, 25 falls on plain colour and 20, 20 on the upper
// image's white corner.
constexpr CRect kButtonRect{20, 20, 30, 30};

class ButtonsTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        Framebuffer images(10, 20, kUpper);
        images.fill({0, 10, 10, 20}, kLower, images.bounds());
        images.fill({0, 0, 1, 1}, {255, 255, 255}, images.bounds());  // a white corner on the upper image
        pair = new CBitmap(std::move(images));
    }
    void TearDown() override
    {
        pair->forget();
        GuiTest::TearDown();
    }

    // Keeps the order and number of reports, so a missing or repeated one fails the comparison.
    std::vector<float> reported() const
    {
        std::vector<float> values;
        for (const auto& change : listener.changes) values.push_back(change.value);
        return values;
    }

    CBitmap* pair = nullptr;
};

TEST_F(ButtonsTest, OnOffButtonTogglesOnALeftPressAndShowsOffAboveOn)
{
    auto* button = new COnOffButton(kButtonRect, &listener, 10, pair);
    frame->addView(button);
    frame->idle();
    EXPECT_EQ(shown(25, 25), kUpper.pixel());
    EXPECT_EQ(shown(20, 20), CColor(255, 255, 255).pixel());  // opaque unless made transparent

    // Three clicks, one report: had the right or middle button toggled as well, more values would
    // follow the 1.
    headlessScreen().click({25, 25});
    headlessScreen().click({25, 25}, kRButton);
    headlessScreen().click({25, 25}, kMButton);
    play();
    EXPECT_EQ(reported(), (std::vector<float>{1.0f}));
    EXPECT_EQ(shown(25, 25), kLower.pixel());

    headlessScreen().click({25, 25});
    play();
    EXPECT_EQ(reported(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(shown(25, 25), kUpper.pixel());

    button->setValue(0.3f);  // anything but 0 is on
    button->setTransparency(true);
    button->setDirty();
    frame->idle();
    EXPECT_EQ(shown(25, 25), kLower.pixel());
}

TEST_F(ButtonsTest, KickButtonIsOneWhilePressedInsideAndSpringsBack)
{
    auto* button = new CKickButton(kButtonRect, &listener, 14, 10, pair);
    frame->addView(button);
    frame->idle();
    headlessScreen().press({25, 25});
    // Leaving the button reports 0 and coming back reports 1 again, before the release gives the
    // last 0.
    headlessScreen().move({80, 80});
    headlessScreen().move({21, 21});
    headlessScreen().release({21, 21});
    play();
    EXPECT_EQ(reported(), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
    EXPECT_FLOAT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(shown(25, 25), kUpper.pixel());
}

TEST_F(ButtonsTest, KickButtonShowsThePressedImageWhileHeld)
{
    // A listener that looks at the window while the press is held.
    struct Watcher final : CControlListener {
        void valueChanged(CDrawContext*, CControl* control) override
        {
            // Redraws at once, inside the callback, so the pixel read below shows the state just
            // reported. After play() the button has already sprung back.
            control->update(nullptr);
            frame->doIdleStuff();
            seen.push_back(headlessScreen().window().pixel(25, 25));
        }
        CFrame* frame = nullptr;
        std::vector<std::uint32_t> seen;
    } watcher;
    // Set before any click, since the callback uses it.
    watcher.frame = frame;
    frame->addView(new CKickButton(kButtonRect, &watcher, 14, 10, pair));
    frame->idle();
    headlessScreen().click({25, 25});
    play();
    EXPECT_EQ(watcher.seen, (std::vector<std::uint32_t>{kLower.pixel(), kUpper.pixel()}));
}

}  // namespace
