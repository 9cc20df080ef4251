// The module's entry point: refusals and the editor that could not be made.
#include <gtest/gtest.h>

#include <new>

#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "tests/support/recording_host.h"

#include "plugin/create_effect.h"

namespace {

// The effect takes its engine and its editor with new(std::nothrow), the
// editor last; this binary can make the nth such allocation fail.
int nothrowAllocations = 0;
int failingAllocation = 0;  // 1-based; 0 fails none

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (++nothrowAllocations == failingAllocation) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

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
    nothrowAllocations = 0;
    AEffect* fine = createEffectInstance(RecordingHost::callback);
    const int editorAllocation = nothrowAllocations;
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->magic, kEffectMagic);
    EXPECT_TRUE(fine->flags & effFlagsHasEditor);
    fine->dispatcher(fine, effClose, 0, 0, nullptr, 0);

    nothrowAllocations = 0;
    failingAllocation = editorAllocation;
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr);
    failingAllocation = 0;
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr) << "never cleared";
    EXPECT_TRUE(editorCreationFailedFlag());
}

// The editor loads its skin when the host first asks for the window's size
// or opens it; running out of memory there throws nothing out of the
// dispatcher: the window stays closed and the effect runs on.
TEST(EntryPoint, AnEditorThatRunsOutOfMemoryForItsSkinStaysClosed)
{
    RecordingHost::reset();
    AEffect* effect = (new EffectPlugin(RecordingHost::callback))->getAeffect();
    fakeSystem().bitmapsRunOutOfMemory = true;
    ERect* rect = nullptr;
    EXPECT_EQ(effect->dispatcher(effect, effEditGetRect, 0, 0, &rect, 0), 1);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, 675);
    int window = 0;
    EXPECT_EQ(effect->dispatcher(effect, effEditOpen, 0, 0, &window, 0), 0);
    fakeSystem().bitmapsRunOutOfMemory = false;
    effect->setParameter(effect, kMix, 0.25f);
    EXPECT_EQ(effect->getParameter(effect, kMix), 0.25f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0);
}

}  // namespace
