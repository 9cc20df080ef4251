/*
 * Checks a horizontal slider's geometry, drawing and mouse handling on a headless screen. SetUp
 * builds a 20 by 30 handle picture, addSlider puts a slider into the frame and idles it, and the
 * tests then either read pixels back or script mouse input, call play() and look at what the
 * listener received. Positions are those of the handle's left edge in frame coordinates, so left =
 * 10 + value * 160.
 */
#include "platform/gui/controls.h"
#include "gui_fixture.h"

namespace {

constexpr CColor kHandleColour{200, 0, 0};
constexpr CColor kKey{0, 255, 0};
constexpr CRect kSliderRect{10, 20, 190, 50};
constexpr int kMinPos = 10;
constexpr int kMaxPos = 170;  // travel 160 for a 20-pixel handle

class SliderTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // A red handle whose leftmost column is the green key.
        Framebuffer pixels = solidPicture(20, 30, kHandleColour);
        pixels.fill({0, 0, 1, 30}, kKey, pixels.bounds());
        handle = new CBitmap(std::move(pixels));
        handle->setTransparentColor(kKey);
    }
    void TearDown() override
    {
        handle->forget();
        GuiTest::TearDown();
    }

    CHorizontalSlider* addSlider(float value, long style = kLeft)
    {
        auto* slider = new CHorizontalSlider(kSliderRect, &listener, 3, kMinPos, kMaxPos, handle, background,
                                             {kSliderRect.left, kSliderRect.top}, style);
        slider->setValue(value);
        frame->addView(slider);
        frame->idle();
        return slider;
    }

    CBitmap* handle = nullptr;
};

TEST_F(SliderTest, HandleSitsWhereTheValueSaysAndShowsTheBackgroundThroughItsKey)
{
    struct Case {
        float value;
        long style;
        int left;
    };
    // With kRight the scale runs backwards, so 0 gives 170 and 1 gives 10. The value 1.7 must land
    // at 170 like 1.0, not at 10 + 1.7 * 160 = 282.
    for (const Case& c : {Case{0.0f, kLeft, 10}, Case{0.5f, kLeft, 90}, Case{1.0f, kLeft, 170},
                          Case{0.0f, kRight, 170}, Case{1.0f, kRight, 10}, Case{1.7f, kLeft, 170}}) {
        SCOPED_TRACE(testing::Message() << "value " << c.value << " style " << c.style);
        CHorizontalSlider* slider = addSlider(c.value, c.style);
        EXPECT_EQ(slider->handleLeft(), c.left);
        EXPECT_EQ(shown(c.left + 5, 30), kHandleColour.pixel());
        EXPECT_EQ(shown(c.left, 30), backgroundAt(c.left, 30));  // the keyed column
        frame->removeView(slider);
    }
}

TEST_F(SliderTest, HandleAtTheFarEndIsCutAtTheControlsEdge)
{
    // Travel that ends past the control: the handle must not draw outside it.
    auto* slider = new CHorizontalSlider(kSliderRect, &listener, 3, kMinPos, 180, handle, background,
                                         {kSliderRect.left, kSliderRect.top});
    // The handle starts at 180 and would reach 199, but the control's right edge 190 is exclusive:
    // column 189 is the last that may be red.
    slider->setValue(1.0f);
    frame->addView(slider);
    frame->idle();
    EXPECT_EQ(shown(189, 30), kHandleColour.pixel());
    EXPECT_EQ(shown(190, 30), backgroundAt(190, 30));
}

TEST_F(SliderTest, PressBesideTheHandleCentresItUnderThePointer)
{
    addSlider(0.0f);
    // Centring puts the handle's left edge at 110 - 20 / 2 = 100, which is 90 pixels along the
    // travel of 160, or 0.5625.
    headlessScreen().click({110, 30});
    play();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_EQ(listener.changes[0].tag, 3);
    EXPECT_FLOAT_EQ(listener.changes[0].value, 90.0f / 160.0f);  // handle left at 100
}

TEST_F(SliderTest, DragFromTheHandleFollowsThePointerAndReportsOnTheWay)
{
    CHorizontalSlider* slider = addSlider(0.0f);
    // The press is 5 pixels into the handle and that offset is kept: pointer 55 puts the left edge
    // at 50, so the value is 40 / 160 = 0.25. Pointer 400 is held at 170, the value 1.0.
    headlessScreen().press({15, 30});
    headlessScreen().move({55, 30});
    headlessScreen().move({95, 30});
    headlessScreen().move({400, 30});  // beyond the end
    headlessScreen().release({400, 30});
    play();
    std::vector<float> reported;
    for (const auto& change : listener.changes) reported.push_back(change.value);
    EXPECT_EQ(reported, (std::vector<float>{0.25f, 0.5f, 1.0f}));  // a press on the handle moves nothing
    EXPECT_EQ(slider->handleLeft(), 170);
    EXPECT_EQ(shown(175, 30), kHandleColour.pixel());
}

TEST_F(SliderTest, ShiftMovesAtATenthAndSwitchingSpeedDoesNotJump)
{
    addSlider(0.5f);
    headlessScreen().press({95, 30}, kLButton | kShift);
    headlessScreen().move({175, 30}, kLButton | kShift);  // 80 pixels fine: +0.05
    // The pointer stays put while the speed changes. Measured from the press at full speed, 80
    // pixels would add 0.5 and jump to 1.0, so the drag has to be counted from this point on.
    headlessScreen().move({175, 30}, kLButton);           // Shift let go
    headlessScreen().move({215, 30}, kLButton);           // then 40 pixels at full speed: +0.25
    headlessScreen().release({215, 30});
    play();
    ASSERT_FALSE(listener.changes.empty());
    EXPECT_NEAR(listener.changes.front().value, 0.55f, 1e-6f);
    EXPECT_NEAR(listener.changes.back().value, 0.80f, 1e-6f);
}

TEST_F(SliderTest, ControlClickSetsTheDefaultAndOtherButtonsDoNothing)
{
    CHorizontalSlider* slider = addSlider(0.2f);
    for (long buttons : {kRButton, kMButton}) {
        headlessScreen().click({150, 30}, buttons);
        play();
    }
    EXPECT_TRUE(listener.changes.empty());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.2f);

    // A plain left click here would centre the handle and report (140 - 10) / 160 = 0.8125; with
    // Control held the place is ignored.
    headlessScreen().click({150, 30}, kLButton | kControl);
    play();
    ASSERT_EQ(listener.changes.size(), 1u);
    EXPECT_FLOAT_EQ(listener.changes[0].value, 0.5f);
}

}  // namespace
