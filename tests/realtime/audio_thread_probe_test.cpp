// The probe sees what it is meant to see: an empty window counts nothing, and
// each kind of forbidden call inside the window is counted; a watched system
// call still does its work.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

#include "audio_thread_probe.h"

namespace {

// Stores through it keep the compiler from eliding an allocation and its free.
void* volatile sink = nullptr;

int lazilyBuilt()
{
    static const int value = sink ? 1 : 2;
    return value;
}

TEST(AudioThreadProbe, EmptyWindowCountsNothing)
{
    const ProbeReport report = runOnAudioThread([] {});
    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    EXPECT_EQ(report.syscalls, 0) << report;
}

TEST(AudioThreadProbe, CountsEveryFormOfAllocationAndFree)
{
    const ProbeReport report = runOnAudioThread([] {
        sink = new int(1);
        delete static_cast<int*>(sink);
        sink = new char[32];
        delete[] static_cast<char*>(sink);
        sink = new (std::nothrow) double(2.0);
        delete static_cast<double*>(sink);
        sink = ::operator new(64, std::align_val_t(64));
        ::operator delete(sink, std::align_val_t(64));
        sink = std::malloc(16);
        sink = std::realloc(sink, 4096);
        std::free(sink);
        sink = std::calloc(4, 4);
        std::free(sink);
        sink = std::aligned_alloc(128, 256);
        std::free(sink);
    });
    EXPECT_EQ(report.allocations, 8) << report;
    EXPECT_EQ(report.frees, 8) << report;
}

TEST(AudioThreadProbe, CountsLocksAndFirstInitialisations)
{
    std::mutex mutex;
    std::once_flag once;
    const ProbeReport report = runOnAudioThread([&] {
        std::lock_guard<std::mutex> hold(mutex);
        std::call_once(once, [] {});
        sink = reinterpret_cast<void*>(std::intptr_t(lazilyBuilt()));
    });
    ASSERT_EQ(report.lockCalls, 3) << report;
    EXPECT_STREQ(report.lockNames[0], "pthread_mutex_lock");
    EXPECT_STREQ(report.lockNames[1], "pthread_once");
    EXPECT_STREQ(report.lockNames[2], "__cxa_guard_acquire");
}

TEST(AudioThreadProbe, CountsSystemCallsAndStillMakesThem)
{
    long seenPid = 0;
    const ProbeReport report = runOnAudioThread([&] { seenPid = syscall(SYS_getpid); });
    if (!report.syscallsWatched) GTEST_SKIP() << "the kernel refused the system-call filter";
    EXPECT_EQ(report.syscalls, 1) << report;
    EXPECT_EQ(report.syscallNumbers[0], SYS_getpid);
    EXPECT_EQ(seenPid, long(getpid()));
}

}  // namespace
