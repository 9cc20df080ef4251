// The editor opcodes a host sends besides open, idle and close: its own
// window's wheel steps (vendorSpecific) and the knob mode.
#include "editor_fixture.h"
#include "tests/support/editor_test_peer.h"

namespace {

// Sends vendor-specific and knob-mode calls through the effect's dispatcher and reads the outcome
// back from the plug-in's parameters and the editor's state. The selector and the code together
// mark a call as a wheel step, and its distance travels in the float argument.
constexpr VstInt32 kWheelSelector = fourCharCode('s', 't', 'C', 'A');
constexpr VstIntPtr kWheelCode = fourCharCode('W', 'h', 'e', 'e');

TEST_F(EditorTest, HostWheelStepsReachTheControlUnderThePointer)
{
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, nullptr, 1.0f), 0) << "closed";
    ASSERT_TRUE(openEditor());
    const float before = plugin().getParameter(kMix);
    // The call carries no position, so the pointer must be in place first. With Shift a step of 1
    // moves Mix by 0.01.
    headlessScreen().setPointer(centreOf(control(kMix).getViewSize()), kShift);
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, nullptr, 1.0f), 1);
    EXPECT_NEAR(plugin().getParameter(kMix), before + 0.01f, 1e-6f);
    headlessScreen().setPointer({1, 398});
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, nullptr, 1.0f), 0) << "nothing under it";
}

TEST_F(EditorTest, KnobModeIsKeptPerEditor)
{
    EXPECT_EQ(dispatch(effSetEditKnobMode, 0, 1), 1);
    EXPECT_EQ(EditorTestPeer(editor()).knobMode(), 1);
    // Built after the first editor's mode was set, so a mode shared between editors would read 1
    // here.
    EffectPlugin other(RecordingHost::callback);
    EXPECT_EQ(EditorTestPeer(*other.effectEditor()).knobMode(), 2) << "a second editor keeps its own, linear";
}

}  // namespace
