/*
 * Drives a CFrame on the headless screen and checks what it presents, which view gets a press or
 * wheel step, and who owns the views. Tests queue input on headlessScreen(), run it with play(),
 * which idles the frame, and then compare pixels, presented rectangles or a view's counters. The
 * presented list grows until forgetPresented(), so a test clears it before the idle it wants to
 * measure. The last test builds its own frame, because it needs the window to fail to open.
 */
#include <algorithm>

#include "platform/gui/controls.h"
#include "platform/gui/option_menu.h"
#include "gui_fixture.h"

namespace {

// Neither colour can be taken for the background, whose pixels have a blue of 7.
constexpr CColor kOff{10, 200, 10};
constexpr CColor kOn{200, 10, 10};

// A view that paints itself one colour and counts what reaches it.
class ProbeView final : public CView {
public:
    ProbeView(const CRect& rect, CColor colour, bool* deleted = nullptr) : CView(rect), colour(colour), deleted(deleted)
    {
    }
    ~ProbeView() override
    {
        if (deleted) *deleted = true;
    }
    void draw(CDrawContext* context) override
    {
        context->fillRect(size, colour);
        ++draws;
    }
    // Returns without a tracking loop, so one click adds exactly one.
    void mouse(CDrawContext*, CPoint&) override { ++presses; }

    CColor colour;
    // May be null. If given, the flag must outlive the view, because the destructor writes through
    // it.
    bool* deleted;
    int draws = 0;
    int presses = 0;
};

class FrameTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Rows 0 to 9 stay kOff and rows 10 to 19 become kOn, so a 10 by 10 switch shows the upper
        // half at value 0 and the lower half at 1.
        Framebuffer images(10, 20, kOff);
        images.fill({0, 10, 10, 20}, kOn, images.bounds());
        switchImages = new CBitmap(std::move(images));
    }
    void TearDown() override
    {
        // Drops only the fixture's reference. The switches still use the bitmap here and go later,
        // with the frame in GuiTest::TearDown.
        switchImages->forget();
        GuiTest::TearDown();
    }

    COnOffButton* addSwitch(CRect rect, long tag)
    {
        auto* button = new COnOffButton(rect, &listener, tag, switchImages);
        // From here the frame owns the button and deletes it; callers only borrow the pointer.
        frame->addView(button);
        return button;
    }

    CBitmap* switchImages = nullptr;
};

TEST_F(FrameTest, FirstIdleShowsEverythingAndAnIdleWithNothingChangedPresentsNothing)
{
    addSwitch({20, 20, 30, 30}, 1);
    frame->idle();
    EXPECT_EQ(shown(25, 25), kOff.pixel());
    EXPECT_EQ(shown(150, 100), backgroundAt(150, 100));
    // The comparison is exact: one rectangle for the whole frame, not a further one for the
    // switch.
    EXPECT_EQ(headlessScreen().presented(), (std::vector<CRect>{kFrameRect}));

    headlessScreen().forgetPresented();
    frame->idle();
    frame->idle();
    EXPECT_TRUE(headlessScreen().presented().empty());
}

TEST_F(FrameTest, AChangedValueRedrawsAndPresentsOnlyItsControl)
{
    addSwitch({20, 20, 30, 30}, 1);
    COnOffButton* second = addSwitch({60, 20, 70, 30}, 2);
    frame->idle();
    headlessScreen().forgetPresented();

    second->setValue(1.0f);
    frame->idle();
    EXPECT_EQ(headlessScreen().presented(), (std::vector<CRect>{{60, 20, 70, 30}}));
    EXPECT_EQ(shown(65, 25), kOn.pixel());
    EXPECT_EQ(shown(25, 25), kOff.pixel());

    headlessScreen().forgetPresented();
    frame->setDirty(true);
    frame->idle();
    EXPECT_EQ(headlessScreen().presented(), (std::vector<CRect>{kFrameRect}));
}

TEST_F(FrameTest, TheTopmostViewTakesThePressAndAModalViewTakesEveryPress)
{
    auto* below = new ProbeView({10, 10, 100, 100}, {1, 1, 1});
    auto* above = new ProbeView({50, 50, 150, 110}, {2, 2, 2});
    frame->addView(below);
    frame->addView(above);
    // (60, 60) lies in both views and goes to the one added last; (20, 20) lies only in the lower
    // one.
    headlessScreen().click({60, 60});
    headlessScreen().click({20, 20});
    play();
    EXPECT_EQ(above->presses, 1);
    EXPECT_EQ(below->presses, 1);

    ASSERT_TRUE(frame->setModalView(below));
    EXPECT_FALSE(frame->setModalView(above));  // one modal view at a time
    // The first point is covered by the other view and the second is in neither, yet both presses
    // count for the modal view: 1 + 2 = 3.
    headlessScreen().click({60, 60});
    headlessScreen().click({190, 115});  // outside it too
    play();
    EXPECT_EQ(below->presses, 3);
    EXPECT_EQ(above->presses, 1);
}

TEST_F(FrameTest, AnIdleFromInsideATrackingLoopTakesNoPress)
{
    // A host may idle its editors from the message pump of a tracking loop.
    struct NestingView final : CView {
        explicit NestingView(const CRect& rect) : CView(rect) {}
        void mouse(CDrawContext*, CPoint&) override
        {
            ++presses;
            // Goes above 1 only if an idle inside this handler delivers the next click to the view
            // again.
            ++depth;
            deepest = std::max(deepest, depth);
            for (int i = 0; i < 5; ++i) getFrame()->idle();  // as a loop would, until the press is over
            --depth;
        }
        int presses = 0;
        int depth = 0;
        int deepest = 0;
    };
    auto* view = new NestingView({10, 10, 100, 100});
    frame->addView(view);
    headlessScreen().click({20, 20});
    // Still queued while the first press is handled; the five inner idles must leave it to the
    // outer play().
    headlessScreen().click({30, 30});
    play();
    EXPECT_EQ(view->presses, 2);
    EXPECT_EQ(view->deepest, 1);
}

TEST_F(FrameTest, UnderAModalViewOnlyItIsDrawnUntilItGoes)
{
    auto* modal = new ProbeView({0, 0, 200, 60}, {3, 3, 3});
    COnOffButton* beside = addSwitch({20, 80, 30, 90}, 1);
    frame->idle();
    frame->addView(modal);
    frame->setModalView(modal);
    // The switch is at rows 80 to 89 and the modal view ends at row 60, so it keeps its old look
    // because drawing is held back, not because it is covered.
    beside->setValue(1.0f);
    frame->idle();
    EXPECT_EQ(shown(100, 30), CColor(3, 3, 3).pixel());
    EXPECT_EQ(shown(25, 85), kOff.pixel());  // not yet
    frame->setDirty(true);
    frame->idle();
    headlessScreen().forgetPresented();
    frame->idle();
    EXPECT_TRUE(headlessScreen().presented().empty());  // drawn once, not at every idle

    frame->setModalView(nullptr);
    frame->removeView(modal, false);  // kept alive by the caller's reference
    frame->idle();
    EXPECT_EQ(shown(25, 85), kOn.pixel());
    EXPECT_EQ(shown(100, 30), backgroundAt(100, 30));  // what it covered is drawn again
    EXPECT_EQ(modal->getNbReference(), 1);
    modal->forget();
}

TEST_F(FrameTest, ViewsLeaveWithOrWithoutTheirReference)
{
    bool removedDeleted = false;
    bool keptDeleted = false;
    bool heldDeleted = false;
    auto* removed = new ProbeView({0, 0, 10, 10}, {}, &removedDeleted);
    auto* kept = new ProbeView({0, 0, 10, 10}, {}, &keptDeleted);
    auto* held = new ProbeView({0, 0, 10, 10}, {}, &heldDeleted);
    for (CView* view : {static_cast<CView*>(removed), static_cast<CView*>(kept), static_cast<CView*>(held)})
        frame->addView(view);
    EXPECT_FALSE(frame->addView(held));  // once only
    EXPECT_TRUE(frame->removeView(removed));
    EXPECT_TRUE(removedDeleted);
    // With false the frame gives its reference up to the caller, who must forget the view later,
    // as the end of this test does.
    EXPECT_TRUE(frame->removeView(kept, false));
    EXPECT_FALSE(keptDeleted);
    EXPECT_FALSE(frame->isChild(kept));
    EXPECT_EQ(kept->getFrame(), nullptr);
    EXPECT_FALSE(frame->removeView(kept));
    EXPECT_EQ(frame->getNbViews(), 1);

    delete frame;
    // Keeps TearDown from deleting the same frame twice.
    frame = nullptr;
    EXPECT_TRUE(heldDeleted);
    EXPECT_EQ(headlessScreen().openWindows(), 0);
    kept->forget();
    EXPECT_TRUE(keptDeleted);
}

TEST_F(FrameTest, WheelGoesToTheControlUnderThePointerIfItTakesWheelSteps)
{
    COnOffButton* control = addSwitch({20, 20, 30, 30}, 1);
    // Starting in mid-range leaves room both ways: 0.5 + 0.1 = 0.6, then a Shift step of a tenth
    // the size gives 0.6 - 0.01 = 0.59.
    control->setValue(0.5f);
    headlessScreen().wheel({25, 25}, 1.0f);
    headlessScreen().wheel({25, 25}, -1.0f, kShift);
    headlessScreen().wheel({100, 100}, 1.0f);  // over no view
    play();
    ASSERT_EQ(listener.changes.size(), 2u);
    EXPECT_FLOAT_EQ(listener.changes[0].value, 0.6f);
    EXPECT_FLOAT_EQ(listener.changes[1].value, 0.59f);

    CPoint nowhere{};
    CDrawContext context(frame, frame->framebuffer());
    COptionMenu menu({0, 0, 10, 10}, &listener, 15, nullptr, nullptr, 0);
    menu.addEntry("About");
    menu.addEntry("Default");
    CKickButton kick({0, 0, 10, 10}, &listener, 14, 10, switchImages);
    // The casts give the braced list a single element type; the two pointers differ without them.
    for (CView* refusing : {static_cast<CView*>(&menu), static_cast<CView*>(&kick)})
        EXPECT_FALSE(refusing->onWheel(&context, nowhere, 1.0f));
    EXPECT_EQ(listener.changes.size(), 2u);
}

TEST(FrameWithoutWindow, StaysClosedAndDrawsNothing)
{
    headlessScreen().reset();
    // Has to be set before the CFrame is built, since the constructor is what tries to open the
    // window.
    headlessScreen().openFails = true;
    CFrame frame({0, 0, 50, 50}, nullptr, nullptr);
    EXPECT_FALSE(frame.isOpen());
    frame.idle();
    EXPECT_TRUE(headlessScreen().presented().empty());
    CDrawContext context(&frame, frame.framebuffer());
    // The left button is down on the screen, but the context of a closed frame must not report it.
    headlessScreen().setPointer({5, 5}, kLButton);
    EXPECT_EQ(context.getMouseButtons(), 0);
    headlessScreen().reset();
}

}  // namespace
