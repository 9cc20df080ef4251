// The module's entry point: refusals and the editor that could not be made.
#include <gtest/gtest.h>

#include "platform/system/fake/fake_system.h"
#include "plugin/editor_link.h"
#include "plugin/effect_plugin.h"
#include "recording_host.h"

#include "plugin/create_effect.h"

namespace {

TEST(EntryPoint, HostWithoutVersionGetsNothing)
{
    RecordingHost::reset();
    RecordingHost::versionAnswer() = 0;
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr);
    ASSERT_EQ(RecordingHost::calls().size(), 1u) << "only the version was asked, nothing was constructed";
    EXPECT_EQ(RecordingHost::calls()[0].opcode, audioMasterVersion);
    EXPECT_EQ(createEffectInstance(nullptr), nullptr);
}

TEST(EntryPoint, FailedEditorRefusesEveryLaterInstance)
{
    RecordingHost::reset();
    AEffect* fine = createEffectInstance(RecordingHost::callback);
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->magic, kEffectMagic);
    fine->dispatcher(fine, effClose, 0, 0, nullptr, 0);

    setEditorFactory([](EffectPlugin&) -> EditorLink* { return nullptr; });
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr);
    setEditorFactory(nullptr);
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr) << "never cleared";
    EXPECT_TRUE(editorCreationFailedFlag());
}

}  // namespace
