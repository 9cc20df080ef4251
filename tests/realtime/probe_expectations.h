// What a real-time proof expects of a probe's report: no allocation, no
// free, no lock and, where the kernel lets the trap watch, no system call.
// For the gtest programs that run a format's audio call under the probe.
#pragma once

#include <gtest/gtest.h>

#include "tests/realtime/audio_thread_probe.h"

inline void expectNothingOfTheSystem(const ProbeReport& report)
{
    EXPECT_EQ(report.allocations, 0) << report;
    EXPECT_EQ(report.frees, 0) << report;
    EXPECT_EQ(report.lockCalls, 0) << report;
    if (report.syscallsWatched) {
        EXPECT_EQ(report.syscalls, 0) << report;
    }
}
