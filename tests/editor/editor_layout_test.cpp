// The window as it opens: its size, where every control lies and in what
// order, where the handles sit for their values, and the switch images.
#include <algorithm>

#include "editor/about_view.h"
#include "editor/midi_learn_view.h"
#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor_fixture.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/controls.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"

namespace {

// The same green that the bitmap cache sets as transparent colour on bitmap 180, so a keyed
// comparison leaves out what the slider leaves undrawn.
constexpr std::uint32_t kKeyGreen = CColor{0, 255, 0}.pixel();

// Pixels of picture (from its point at) that differ from the window at
// where; pixels of the key colour are left out when keyed, and so are those
// inside the areas skipped.
int mismatches(const Framebuffer& picture, CPoint at, const CRect& where, bool keyed,
               std::initializer_list<CRect> skipped = {})
{
    int wrong = 0;
    for (int y = where.top; y < where.bottom; ++y)
        for (int x = where.left; x < where.right; ++x) {
            // The offset inside where is added to at: with at {0, 19} and where starting at row
            // 56, window row 60 is compared with picture row 19 + 60 - 56 = 23.
            const std::uint32_t expected = picture.pixel(at.x + x - where.left, at.y + y - where.top);
            if (keyed && expected == kKeyGreen) continue;
            if (std::any_of(skipped.begin(), skipped.end(), [&](const CRect& r) { return r.contains({x, y}); }))
                continue;
            wrong += headlessScreen().window().pixel(x, y) != expected;
        }
    return wrong;
}

class EditorLayoutTest : public EditorTest {};

TEST_F(EditorLayoutTest, TheWindowSizeIsKnownBeforeItEverOpens)
{
    // A host needs the size to prepare its own window before it opens the editor there, so the
    // answer may not depend on a frame.
    EXPECT_EQ(editor().size(), (CRect{0, 0, 675, 399}));
}

TEST_F(EditorLayoutTest, ControlsLieInTheirRowsEachUnderItsOverlayWithTheMenuOnTop)
{
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(headlessScreen().lastParent(), &hostWindow);
    EXPECT_EQ(frame().getViewSize(), (CRect{0, 0, 675, 399}));
    // A wrong count ends the test here, because the loops below fetch views by position up to
    // kFrameViews - 1.
    ASSERT_EQ(frame().getNbViews(), kFrameViews);
    for (int i = 0; i < kNumParameters; ++i) {
        SCOPED_TRACE(i);
        // Sliders are 30 rows high and start 36 rows apart, so slider 3 covers rows 120 to 149;
        // right and bottom edges are exclusive. The switches are 19 pixel squares to the left of
        // the sliders.
        const CRect expected = i < 10 ? CRect{61, 12 + 36 * i, 657, 42 + 36 * i}
                               : i == kFix ? CRect{10, 56, 29, 75}
                                           : CRect{36, 56, 55, 75};
        // Each control is followed by its overlay, so parameter 3 has its control at position 6
        // and its overlay at 7.
        CView* view = frame().getView(2 * i);
        auto* overlay = dynamic_cast<MidiLearnView*>(frame().getView(2 * i + 1));
        ASSERT_EQ(view, &control(i));
        EXPECT_EQ(control(i).getTag(), i);
        EXPECT_EQ(view->getViewSize(), expected);
        EXPECT_EQ(i < 10, dynamic_cast<CHorizontalSlider*>(view) != nullptr);
        EXPECT_EQ(i < 10, view->getTransparency());
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay, EditorTestPeer(editor()).controlRecord(i).learnView);
        EXPECT_EQ(overlay->getTarget(), view);
        EXPECT_EQ(overlay->getTag(), 23);
        EXPECT_EQ(overlay->getViewSize(), expected);
    }
    // The texts lie above the controls, where they take no press.
    for (int i = 2 * kNumParameters; i < kFrameViews - 1; ++i) {
        EXPECT_NE(dynamic_cast<PanelText*>(frame().getView(i)), nullptr) << i;
        EXPECT_FALSE(frame().getView(i)->getMouseEnabled()) << i;
    }
    EXPECT_EQ(EditorTestPeer(editor()).getProgramName()->getViewSize(), (CRect{240, 370, 560, 399}));
    COptionMenu* menu = EditorTestPeer(editor()).getCommandMenu();
    EXPECT_EQ(frame().getView(kFrameViews - 1), menu);
    EXPECT_EQ(menu->getViewSize(), (CRect{11, 0, 40, 21}));
    EXPECT_EQ(menu->getTag(), kCommandIndex);
    // The about view exists once the window is open but joins the frame only when it is shown.
    EXPECT_FALSE(frame().isChild(EditorTestPeer(editor()).getAboutView()));
    EXPECT_EQ(EditorTestPeer(editor()).getAboutView()->getViewSize(), (CRect{0, 0, 675, 363}));
}

TEST_F(EditorLayoutTest, EachHandleSitsWhereItsValuePutsIt)
{
    ASSERT_TRUE(openEditor());
    const CBitmap handle(180);
    ASSERT_EQ(handle.getWidth(), 62);
    // The handle's left edge travels 469 - 133 = 336 pixels, so 0.5 puts it at 133 + 168 = 301. At
    // 1.0 its right edge is 469 + 62 = 531.
    const struct {
        float value;
        int left;
    } cases[] = {{0.0f, 133}, {0.5f, 301}, {1.0f, 469}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        for (int i = 0; i < 10; ++i) effectSets(i, c.value);
        idle();
        for (int i = 0; i < 10; ++i) {
            auto& slider = static_cast<ParameterSlider&>(control(i));
            EXPECT_EQ(slider.handleLeft(), c.left) << i;
            const int top = 12 + 36 * i;
            // The handle is drawn there whole, its green ground leaving the
            // track visible, and never over the row's texts.
            const CRect drawn{c.left, top, c.left + 62, top + 30};
            EXPECT_EQ(mismatches(handle.pixels(), {0, 0}, drawn, true), 0) << i;
            for (const CRect& text : {slider.nameBox(), slider.learnBox(), slider.valueBox()})
                EXPECT_TRUE(drawn.intersection(text).isEmpty()) << i;
        }
    }
    // Where the handle's green ground lies, the background shows.
    const CBitmap skin(176);
    // The tuning slider's first 62 columns. At value 1.0 the handle starts at column 469, well
    // clear of them, so the window must match the skin at the same coordinates, apart from the ink
    // of the parameter's name.
    const CRect beside{61, 12, 61 + 62, 42};
    effectSets(kTuning, 1.0f);
    idle();
    EXPECT_EQ(mismatches(skin.pixels(), {61, 12}, beside, false,
                         {static_cast<ParameterSlider&>(control(kTuning)).nameInk()}),
              0);
}

TEST_F(EditorLayoutTest, SwitchesShowTheOffImageAboveTheOnImage)
{
    ASSERT_TRUE(openEditor());
    const CBitmap images(201);
    // Two images of 19 rows each, so a picture point of {0, 19} below selects the second.
    ASSERT_EQ(images.getHeight(), 38);
    const CRect fix{10, 56, 29, 75}, gating{36, 56, 55, 75};
    // The switches get opposite values and then trade them, so an image that ignores its value, or
    // follows the other switch's, fails in one of the two halves.
    effectSets(kFix, 0.0f);
    effectSets(kGating, 1.0f);
    idle();
    EXPECT_EQ(mismatches(images.pixels(), {0, 0}, fix, false), 0);
    EXPECT_EQ(mismatches(images.pixels(), {0, 19}, gating, false), 0);
    effectSets(kFix, 1.0f);
    effectSets(kGating, 0.0f);
    idle();
    EXPECT_EQ(mismatches(images.pixels(), {0, 19}, fix, false), 0);
    EXPECT_EQ(mismatches(images.pixels(), {0, 0}, gating, false), 0);
}

TEST_F(EditorLayoutTest, WithoutAWindowTheEditorStaysClosed)
{
    // The headless screen now refuses to make a window. The parameter news, idle and close that
    // follow must all work without a frame.
    headlessScreen().openFails = true;
    EXPECT_FALSE(openEditor());
    EXPECT_TRUE(editor().isClosed());
    EXPECT_EQ(editor().getFrame(), nullptr);
    effectSets(kMix, 0.25f);
    idle();
    editor().close();

    headlessScreen().openFails = false;
    ASSERT_TRUE(openEditor());
    // The value sent while no window existed was stored in the controller, and the successful
    // opening picks it up from there.
    EXPECT_FLOAT_EQ(control(kMix).getValue(), 0.25f);
}

TEST_F(EditorLayoutTest, TheVersionLineTellsWhetherTheProcessorHasSse)
{
    for (bool sse : {true, false}) {
        // One editor serves both rounds. The flag changes while the window is closed, and the next
        // opening must build the text from the new value.
        controller.sse = sse;
        ASSERT_TRUE(openEditor());
        EXPECT_STREQ(EditorTestPeer(editor()).getAboutView()->getText(), sse ? "Version 1.0b With SSE" : "Version 1.0b No SSE");
        editor().close();
    }
}

}  // namespace
