// A host may close the editor from inside a call the editor makes to the
// effect while it handles the user's press (the effect reports the change to
// the host, and a click that changes a program can close and reopen plug-in
// windows). The editor must survive it: nothing it touches
// afterwards may be gone, and the window can be opened again at once.
#include "editor/about_view.h"
#include "editor_fixture.h"
#include "platform/gui/menu_popup.h"
#include "platform/gui/option_menu.h"
#include "tests/support/editor_test_peer.h"

namespace {

constexpr CPoint kMenuButton{25, 10};
constexpr CPoint kMenuCorner{11, 21};
constexpr int kMidiForgetEntry = 2;

enum class Press { sliderDrag, fixSwitch, commandEntry, aboutView };

class HostClosesEditorTest : public EditorTest, public ::testing::WithParamInterface<std::tuple<Press, ControllerCall::Kind>> {
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(openEditor());
    }

    void chooseCommand(int entry)
    {
        const CRect cell = layoutMenu(*EditorTestPeer(editor()).getCommandMenu(), kMenuCorner).cells[entry];
        headlessScreen().click(kMenuButton);
        headlessScreen().click(centreOf(cell));
    }

    // The user's press, scripted for the next play.
    void scriptPress(Press press)
    {
        switch (press) {
        case Press::sliderDrag:
            headlessScreen().press({100, 135});
            headlessScreen().move({200, 135});
            headlessScreen().move({300, 135});
            headlessScreen().release({300, 135});
            break;
        case Press::fixSwitch: clickAndHold(centreOf(control(kFix).getViewSize())); break;
        case Press::commandEntry: chooseCommand(kMidiForgetEntry); break;
        case Press::aboutView:
            chooseCommand(0);
            play();
            ASSERT_EQ(frame().getModalView(), EditorTestPeer(editor()).getAboutView());
            clickAndHold({300, 200});
            break;
        }
    }
};

TEST_P(HostClosesEditorTest, ClosingInsideTheCallbackTakesNothingFromUnderTheEditor)
{
    const auto [press, closingCall] = GetParam();
    scriptPress(press);
    int closes = 0;
    controller.reaction = [&, closingCall = closingCall](const ControllerCall& call) {
        if (call.kind != closingCall || closes > 0) return;
        ++closes;
        editor().close();
    };
    play();
    // A second idle finds its window closed, and the next open works as usual.
    idle();
    controller.reaction = nullptr;
    EXPECT_EQ(editor().isClosed(), closes > 0);
    EXPECT_EQ(headlessScreen().openWindows(), closes > 0 ? 0 : 1);
    if (closes > 0) {
        EXPECT_TRUE(openEditor());
    }
    EXPECT_EQ(headlessScreen().openWindows(), 1);
    EXPECT_FALSE(editor().isClosed());
}

INSTANTIATE_TEST_SUITE_P(Cases, HostClosesEditorTest,
                         ::testing::Combine(::testing::Values(Press::sliderDrag, Press::fixSwitch, Press::commandEntry,
                                                              Press::aboutView),
                                            ::testing::Values(ControllerCall::automate, ControllerCall::beginEdit,
                                                              ControllerCall::endEdit)));

}  // namespace
