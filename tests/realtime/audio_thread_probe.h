// Runs a piece of work on a thread of its own, the way a host runs its audio
// thread, and counts what the work asks of the system while it runs: heap
// allocations and frees, lock operations and system calls. The counters are
// fed by the replaced allocation functions, the interposed lock functions and
// a system-call trap that watches only that thread.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <thread>

struct ProbeReport {
    int allocations = 0;
    int frees = 0;
    int lockCalls = 0;
    int syscalls = 0;
    // False when the kernel refused the system-call trap: then syscalls says nothing.
    bool syscallsWatched = false;

    // The first offenders of each kind, for the failure message.
    static constexpr std::size_t kKept = 4;
    std::array<std::size_t, kKept> allocationSizes{};
    std::array<const char*, kKept> lockNames{};
    std::array<long, kKept> syscallNumbers{};
};

std::ostream& operator<<(std::ostream& out, const ProbeReport& report);

// Called by the interposed functions; each counts only while a window is open
// on the calling thread and does nothing else.
void countAllocation(std::size_t size);
void countFree();
void countLock(const char* name);
void countSyscall(long number);

// The window of the calling thread: from open to close, the counters above go
// into the report.
void openProbeWindow(ProbeReport& report);
void closeProbeWindow();

// Installs the system-call trap on the calling thread, for the rest of its
// life; false when the kernel does not allow it.
bool watchSyscallsOfThisThread();

// Runs the work on a fresh thread with every counter armed around it and
// nothing else inside the window. The work must not report test failures
// itself: a failing assertion allocates.
template <typename Work>
ProbeReport runOnAudioThread(Work&& work)
{
    ProbeReport report;
    std::thread audio([&report, &work] {
        report.syscallsWatched = watchSyscallsOfThisThread();
        openProbeWindow(report);
        work();
        closeProbeWindow();
    });
    audio.join();
    return report;
}
