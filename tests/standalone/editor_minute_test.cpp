// A minute of the program with its editor open, under a private Xvfb and a
// private real-time server at 48 kHz and 256 frames: the server logs no
// xrun of a client. It runs alone, so that other tests' load does not pass
// for the program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "tests/standalone/standalone_run.h"
#include "tests/standalone/x_display.h"
#include "tests/support/x_windows.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kDriverWokeLate = "JackTimedDriver::Process XRun";

// CPU seconds the process has used so far (user and system), from /proc.
double cpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14) user = std::stoull(field);
        if (i == 15) {
            system = std::stoull(field);
            break;
        }
    }
    return double(user + system) / double(::sysconf(_SC_CLK_TCK));
}

TEST(StandaloneEditor, AMinuteWithTheEditorOpenCostsNoXrun)
{
    // In real time, as a user runs JACK for live work.
    StandaloneRun run(true, {.realtime = true});
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--connect"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    XDisplay display;
    ASSERT_NE(findWindowTitleStarting(display.get(), "Vexmora", 10000), 0u);
    const pid_t pid = run.program()->pid();
    const double cpuBefore = cpuSeconds(pid);
    std::this_thread::sleep_for(60s);
    const double cpu = cpuSeconds(pid) - cpuBefore;
    RecordProperty("cpu_percent_editor_open", std::to_string(cpu / 60.0 * 100.0));
    std::printf("vexmora with its editor open: %.2f %% of one core over 60 s at 48 kHz, 256 frames\n", cpu / 0.6);
    EXPECT_EQ(run.terminate(), 0) << run.errors();
    // The dummy back-end's own timer waking late on a busy machine is logged
    // as an xrun of the driver; it is counted and shown, but only an xrun of
    // a client (one that did not finish its cycle in time) fails the test.
    std::istringstream log(run.jackServer().log());
    int driverLate = 0;
    for (std::string line; std::getline(log, line);) {
        std::string lowered = line;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), ::tolower);
        if (lowered.find("xrun") == std::string::npos) continue;
        if (line.starts_with(kDriverWokeLate)) {
            ++driverLate;
            continue;
        }
        ADD_FAILURE() << "the server logged an xrun: " << line;
    }
    RecordProperty("driver_late_wakeups", driverLate);
    std::printf("the dummy driver woke late %d times in the minute\n", driverLate);
}

}  // namespace
