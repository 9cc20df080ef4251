// The editor at twice the size for high-density screens: chosen by the
// desktop or VEXMORA_SCALE, 1350 x 798 with every place, picture, text and
// menu at twice the size.
#include <cmath>
#include <cstdlib>
#include <optional>

#include "editor/about_view.h"
#include "editor/panel_text.h"
#include "editor/parameter_slider.h"
#include "editor_fixture.h"
#include "platform/gui/bitmap.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"

namespace {

// VEXMORA_SCALE as a test sets it, restored afterwards.
class ScaleVariable {
public:
    explicit ScaleVariable(const char* value)
    {
        if (const char* old = std::getenv("VEXMORA_SCALE")) before = old;
        if (value)
            ::setenv("VEXMORA_SCALE", value, 1);
        else
            ::unsetenv("VEXMORA_SCALE");
    }
    ~ScaleVariable()
    {
        if (before)
            ::setenv("VEXMORA_SCALE", before->c_str(), 1);
        else
            ::unsetenv("VEXMORA_SCALE");
    }

private:
    std::optional<std::string> before;
};

class DoubleSizeTest : public EditorTest {
protected:
    // A new editor, which asks the desktop (as set, and as the variable
    // stays until the next remake) when its size is first needed.
    void remake(int desktop, const char* value)
    {
        headlessScreen().desktopScale = desktop;
        variable.reset();
        variable.emplace(value);
        remakeEditor();
    }

    std::optional<ScaleVariable> variable;
};

TEST_F(DoubleSizeTest, TheDesktopChoosesTheSizeUnlessVexmoraScaleSays)
{
    const struct {
        int desktop;
        const char* variable;
        int width, height;
    } cases[] = {
        {1, nullptr, 675, 399}, {2, nullptr, 1350, 798}, {2, "1", 675, 399},
        {1, "2", 1350, 798},    {2, "3", 1350, 798},     {1, "", 675, 399},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.desktop << " " << (c.variable ? c.variable : "unset"));
        remake(c.desktop, c.variable);
        EXPECT_EQ(editor().size(), (CRect{0, 0, c.width, c.height})) << "answered before the window opens";
    }
}

TEST_F(DoubleSizeTest, PlacesPicturesTextsAndMenusAreTwiceAsLarge)
{
    remake(2, nullptr);
    ASSERT_TRUE(openEditor());
    EXPECT_EQ(frame().getViewSize(), (CRect{0, 0, 1350, 798}));
    EXPECT_EQ(headlessScreen().window().width(), 1350);
    EXPECT_EQ(frame().getScale(), 2);
    EXPECT_EQ(control(kDelay).getViewSize(), (CRect{122, 456, 1314, 516}));
    EXPECT_EQ(control(kGating).getViewSize(), (CRect{72, 112, 110, 150}));
    EXPECT_EQ(EditorTestPeer(editor()).getAboutView()->getViewSize(), (CRect{0, 0, 1350, 726}));
    EXPECT_EQ(EditorTestPeer(editor()).getProgramName()->getViewSize(), (CRect{480, 740, 1120, 798}));
    EXPECT_EQ(CBitmap(1180).getWidth(), 124) << "the handle drawn at twice the size";

    for (const float v : {0.0f, 0.05f, 0.5f, 1.0f}) {
        for (int i = 0; i < 10; ++i) effectSets(i, v);
        idle();
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(testing::Message() << i << " at " << v);
            auto& row = static_cast<ParameterSlider&>(control(i));
            EXPECT_EQ(row.handleLeft(), 266 + int(std::lround(v * 672)));
            EXPECT_EQ(hiddenPixels(row.getName(), row.nameBox(), TextAlign::left, largeFont()), 0);
            EXPECT_EQ(hiddenPixels(row.valueText(), row.valueBox(), TextAlign::right, largeFont()), 0);
        }
    }

    // The menu opens below its button, laid out at twice the size; a press
    // on a slider's row moves that slider.
    headlessScreen().click({50, 20});
    play();
    ASSERT_FALSE(headlessScreen().popups().empty());
    const MenuLayout expected = layoutMenu(*EditorTestPeer(editor()).getCommandMenu(), {22, 42}, 2);
    EXPECT_EQ(headlessScreen().popups()[0].area, expected.area);
    EXPECT_EQ(expected.cells[0].height(), 36);
    takeAutomation();
    headlessScreen().click({700, 270});  // beside the handle, which sits at the right end
    play();
    EXPECT_EQ(takeAutomation(), (Automation{{kMix, float(700 - 62 - 266) / 672.0f}}));
}

}  // namespace
