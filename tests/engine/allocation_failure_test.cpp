// The engine takes all its memory at construction with new(std::nothrow).
// This binary replaces that allocation so that any one of them can be made to
// fail, and checks that the effect then stays shut instead of running on
// with a part missing.
#include <gtest/gtest.h>

#include <new>

#include "plugin/effect_plugin.h"
#include "tests/support/event_list.h"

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

int wantEventsRequests = 0;

VstIntPtr VSTCALLBACK countingHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    if (opcode == audioMasterWantMidi) ++wantEventsRequests;
    return opcode == audioMasterVersion ? 2400 : 0;
}

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, false); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size, true); }

TEST(AllocationFailure, AnyFailedEngineAllocationLeavesTheEffectShut)
{
    allocationsSeen = 0;
    failingAllocation = 0;
    { EffectPlugin whole(countingHost); }
    // The editor and the host's adapter of it are the last two allocations;
    // a failed editor leaves the effect running without one, which the entry
    // point's test covers.
    const int engineAllocations = allocationsSeen - 2;
    ASSERT_GT(engineAllocations, 0) << "the engine takes its memory with new(std::nothrow)";

    for (int failing = 1; failing <= engineAllocations; ++failing) {
        allocationsSeen = 0;
        failingAllocation = failing;
        EffectPlugin effect(countingHost);
        failingAllocation = 0;
        EXPECT_FALSE(effect.core().usable()) << "allocation " << failing;

        const float before = effect.getParameter(kMix);
        effect.setParameter(kMix, before == 0.5f ? 0.25f : 0.5f);
        EXPECT_EQ(effect.getParameter(kMix), before) << "setParameter is shut out";

        EventList none;
        EXPECT_EQ(effect.processEvents(none.events()), 1);
        const int requests = wantEventsRequests;
        effect.resume();
        EXPECT_EQ(wantEventsRequests, requests) << "resume is shut out";

        float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8}, outLeft[4] = {9, 9, 9, 9}, outRight[4] = {9, 9, 9, 9};
        float* inputs[2] = {left, right};
        float* outputs[2] = {outLeft, outRight};
        effect.processReplacing(inputs, outputs, 4);
        effect.process(inputs, outputs, 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(outLeft[i] + outRight[i], 18.0f) << "outputs untouched";
    }

    EffectPlugin healthy(countingHost);
    EXPECT_TRUE(healthy.core().usable());
}
