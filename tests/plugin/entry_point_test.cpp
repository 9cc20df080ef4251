// The module's entry point: refusals and the editor that could not be made.
#include <gtest/gtest.h>

#include <new>

#include "platform/system/fake/fake_system.h"
#include "plugin/effect_plugin.h"
#include "recording_host.h"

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

// The editor loads its skin in its constructor; running out of memory there
// is a failed editor like a failed allocation of the editor itself, not an
// exception out of the entry point or an editor deleted twice.
TEST(EntryPoint, AnEditorThatRunsOutOfMemoryWhileBuiltIsAFailedEditor)
{
    RecordingHost::reset();
    fakeSystem().bitmapsRunOutOfMemory = true;
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr);
    fakeSystem().bitmapsRunOutOfMemory = false;
    EXPECT_TRUE(editorCreationFailedFlag());
    EXPECT_EQ(createEffectInstance(RecordingHost::callback), nullptr) << "never cleared";
}

}  // namespace
