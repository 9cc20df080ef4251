// The editor opcodes a host sends besides open, idle and close: the window's
// size, its own window's wheel steps (vendorSpecific), the keyboard and the
// knob mode, through the module's dispatcher with the editor on the headless
// back-end.
#include "editor_host_fixture.h"
#include "tests/support/editor_test_peer.h"
#include "tests/support/headless_input.h"

namespace {

constexpr VstInt32 kWheelSelector = fourCharCode('s', 't', 'C', 'A');
constexpr VstIntPtr kWheelCode = fourCharCode('W', 'h', 'e', 'e');

class EditorOpcodesTest : public EditorHostTest {};

TEST_F(EditorOpcodesTest, TheWindowSizeIsKnownBeforeItEverOpens)
{
    ERect* rect = nullptr;
    ASSERT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
    EXPECT_EQ(rect->left, 0);
    EXPECT_EQ(rect->top, 0);
    EXPECT_EQ(rect->right, 675);
    EXPECT_EQ(rect->bottom, 399);
}

TEST_F(EditorOpcodesTest, HostWheelStepsReachTheControlUnderThePointer)
{
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, nullptr, 1.0f), 0) << "closed";
    ASSERT_TRUE(openEditor());
    const float before = plugin().getParameter(kMix);
    headlessScreen().setPointer(centreOf(control(kMix).getViewSize()), kShift);
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, nullptr, 1.0f), 1);
    EXPECT_NEAR(plugin().getParameter(kMix), before + 0.01f, 1e-6f);
    headlessScreen().setPointer({1, 398});
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, nullptr, 1.0f), 0) << "nothing under it";
}

TEST_F(EditorOpcodesTest, TheKeyboardIsTheHosts)
{
    ASSERT_TRUE(openEditor());
    const float mix = plugin().getParameter(kMix);
    EXPECT_EQ(dispatch(effEditKeyDown, '+', 0, nullptr, 0.0f), 0);
    EXPECT_EQ(plugin().getParameter(kMix), mix);
}

TEST_F(EditorOpcodesTest, KnobModeIsKeptPerEditor)
{
    EXPECT_EQ(dispatch(effSetEditKnobMode, 0, 1), 1);
    EXPECT_EQ(EditorTestPeer(editor()).knobMode(), 1);
    EffectPlugin other(RecordingHost::callback);
    EXPECT_EQ(EditorTestPeer(*other.effectEditor()).knobMode(), 2) << "a second editor keeps its own, linear";
}

}  // namespace
