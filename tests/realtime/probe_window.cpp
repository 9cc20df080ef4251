// The per-thread window the interposed functions count into. Everything here
// runs inside allocation, lock and signal paths, so it touches nothing but a
// thread-local pointer and the report it points to.
#include "audio_thread_probe.h"

namespace {

// Null means the thread is not being watched, and its calls go uncounted. Being per thread, it
// needs no lock.
thread_local ProbeReport* openReport = nullptr;

template <typename T>
void keep(std::array<T, ProbeReport::kKept>& kept, int countBefore, T value)
{
    // The count before the increment doubles as the slot: the first value goes to slot 0. Once the
    // array is full, later values are dropped while the caller's count goes on rising.
    if (countBefore < int(ProbeReport::kKept)) kept[std::size_t(countBefore)] = value;
}

template <typename T>
void printKept(std::ostream& out, const char* label, const std::array<T, ProbeReport::kKept>& kept, int count)
{
    if (count == 0) return;
    out << "; " << label << ":";
    // The count may exceed what was kept, so both limits apply.
    for (int i = 0; i < count && i < int(ProbeReport::kKept); ++i) out << ' ' << kept[std::size_t(i)];
}

}  // namespace

// Windows do not nest: opening a second one redirects counting to it. The report must outlive its
// window.
void openProbeWindow(ProbeReport& report) { openReport = &report; }
void closeProbeWindow() { openReport = nullptr; }

void countAllocation(std::size_t size)
{
    if (ProbeReport* report = openReport) keep(report->allocationSizes, report->allocations++, size);
}

void countFree()
{
    if (ProbeReport* report = openReport) ++report->frees;
}

void countLock(const char* name)
{
    // Keeps the pointer, not the text, so the name must live as long as the report, as a string
    // literal does.
    if (ProbeReport* report = openReport) keep(report->lockNames, report->lockCalls++, name);
}

void countSyscall(long number)
{
    if (ProbeReport* report = openReport) keep(report->syscallNumbers, report->syscalls++, number);
}

// Best used after the window is closed, since stream output may itself allocate or lock and would
// be counted.
std::ostream& operator<<(std::ostream& out, const ProbeReport& report)
{
    out << report.allocations << " allocations, " << report.frees << " frees, " << report.lockCalls << " lock calls, ";
    if (report.syscallsWatched)
        out << report.syscalls << " system calls";
    else
        out << "system calls not watched";
    printKept(out, "allocation sizes", report.allocationSizes, report.allocations);
    printKept(out, "locks", report.lockNames, report.lockCalls);
    printKept(out, "system call numbers", report.syscallNumbers, report.syscalls);
    return out;
}
