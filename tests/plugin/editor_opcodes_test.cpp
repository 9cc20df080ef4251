// The editor opcodes a host sends besides open, idle and close: its own
// window's wheel steps (vendorSpecific) and the knob mode, through the
// module's dispatcher with the editor on the headless back-end.
#include <gtest/gtest.h>

#include "editor/effect_editor.h"
#include "platform/gui/headless/headless_backend.h"
#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "recording_host.h"
#include "tests/support/editor_test_peer.h"

namespace {

constexpr VstInt32 kWheelSelector = fourCharCode('s', 't', 'C', 'A');
constexpr VstIntPtr kWheelCode = fourCharCode('W', 'h', 'e', 'e');

class EditorOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fakeSystem().reset();
        headlessScreen().reset();
        RecordingHost::reset();
        effect = (new EffectPlugin(RecordingHost::callback))->getAeffect();
    }

    void TearDown() override
    {
        dispatch(effClose);
        headlessScreen().reset();
        fakeSystem().reset();
    }

    VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f)
    {
        return effect->dispatcher(effect, opcode, index, value, opcode == effEditOpen ? &hostWindow : nullptr, opt);
    }

    EffectPlugin& plugin() const { return *static_cast<EffectPlugin*>(static_cast<AudioEffect*>(effect->object)); }

    CPoint centreOfControl(int index) const
    {
        const CRect rect = EditorTestPeer(*plugin().effectEditor()).controlRecord(index).control->getViewSize();
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }

    AEffect* effect = nullptr;
    int hostWindow = 0;
};

TEST_F(EditorOpcodesTest, HostWheelStepsReachTheControlUnderThePointer)
{
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, 1.0f), 0) << "closed";
    ASSERT_EQ(dispatch(effEditOpen), 1);
    dispatch(effEditIdle);
    const float before = plugin().getParameter(kMix);
    headlessScreen().setPointer(centreOfControl(kMix), kShift);
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, 1.0f), 1);
    EXPECT_NEAR(plugin().getParameter(kMix), before + 0.01f, 1e-6f);
    headlessScreen().setPointer({1, 398});
    EXPECT_EQ(dispatch(effVendorSpecific, kWheelSelector, kWheelCode, 1.0f), 0) << "nothing under it";
}

TEST_F(EditorOpcodesTest, KnobModeIsKeptPerEditor)
{
    EXPECT_EQ(dispatch(effSetEditKnobMode, 0, 1), 1);
    EXPECT_EQ(EditorTestPeer(*plugin().effectEditor()).knobMode(), 1);
    EffectPlugin other(RecordingHost::callback);
    EXPECT_EQ(EditorTestPeer(*other.effectEditor()).knobMode(), 2) << "a second editor keeps its own, linear";
}

}  // namespace
