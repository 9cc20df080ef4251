// The engine takes all its memory at construction with new(std::nothrow).
// This binary replaces that allocation so that any one of them can be made to
// fail, and checks that the effect then stays shut instead of running on
// with a part missing.
#include <gtest/gtest.h>

#include <new>

#include "effect/effect.h"
#include "tests/support/midi_events.h"

namespace {

int allocationsSeen = 0;
int failingAllocation = 0;  // 1-based; 0 fails none

void* allocate(std::size_t size, bool array) noexcept
{
    if (++allocationsSeen == failingAllocation) return nullptr;
    try {
        return array ? ::operator new[](size) : ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }

TEST(AllocationFailure, AnyFailedEngineAllocationLeavesTheEffectShut)
{
    allocationsSeen = 0;
    failingAllocation = 0;
    { Effect whole(nullptr); }
    // The effect takes nothing else this way: every one is the engine's.
    const int engineAllocations = allocationsSeen;
    ASSERT_GT(engineAllocations, 0) << "the engine takes its memory with new(std::nothrow)";

    for (int failing = 1; failing <= engineAllocations; ++failing) {
        allocationsSeen = 0;
        failingAllocation = failing;
        Effect effect(nullptr);
        failingAllocation = 0;
        EXPECT_FALSE(effect.usable()) << "allocation " << failing;

        const float before = effect.getParameter(kMix);
        effect.setParameter(kMix, before == 0.5f ? 0.25f : 0.5f);
        EXPECT_EQ(effect.getParameter(kMix), before) << "setParameter is shut out";

        // What the VST 2 module answers for a shut effect is its own tests' to check.
        MidiEvents none;
        effect.processEvents(none.events());
        effect.resume();

        float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8}, outLeft[4] = {9, 9, 9, 9}, outRight[4] = {9, 9, 9, 9};
        const float* inputs[2] = {left, right};
        float* outputs[2] = {outLeft, outRight};
        effect.processReplacing(inputs, outputs, 4);
        effect.process(inputs, outputs, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(outLeft[i] + outRight[i], 18.0f) << "outputs untouched";
    }

    Effect healthy(nullptr);
    EXPECT_TRUE(healthy.usable());
}
