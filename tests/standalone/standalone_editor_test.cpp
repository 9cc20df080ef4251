// The program with its editor, under a private Xvfb: the window appears as
// the user sees it, a drag in it changes the sound our recorder hears,
// closing it ends the program cleanly, and a minute with it open costs the
// server no xrun.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/lib/synthetic_input.h"
#include "tests/standalone/standalone_run.h"
#include "tests/support/jack_test_client.h"
#include "tests/support/x_windows.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
// The Volume slider's row (parameter 8 of the ten slider rows).
constexpr int kVolumeRowY = 12 + 36 * 8 + 15;

double rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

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

class Display {
public:
    Display() : connection(XOpenDisplay(nullptr)) {}
    ~Display()
    {
        if (connection) XCloseDisplay(connection);
    }
    ::Display* get() const { return connection; }

private:
    ::Display* connection;
};

TEST(StandaloneEditor, WindowAppearsADragChangesTheSoundAndClosingEnds)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    // Silence in, in real time: the engine's own sound, whose level the
    // Volume slider sets.
    const std::vector<float> silence(std::size_t(4 * kRate), 0.0f);
    JackTestClient client(silence, silence, {});
    ASSERT_TRUE(client.ok());
    run.start({"--input", client.playerAudio(0), "--input", client.playerAudio(1), "--output", client.recorderAudio(0),
               "--output", client.recorderAudio(1)});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();

    Display display;
    ASSERT_TRUE(display.get());
    const Window window = findWindowTitled(display.get(), "Vexmora", 10000);
    ASSERT_NE(window, 0u) << run.errors();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display.get(), window, &attributes));
    EXPECT_EQ(attributes.width, 675);
    EXPECT_EQ(attributes.height, 399);

    // A second of the program's sound, then the Volume slider dragged to its left end.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (client.recordedFrames() < kRate && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
    ASSERT_GE(client.recordedFrames(), kRate);
    std::string error;
    const std::unique_ptr<vsthost::SyntheticInput> input = vsthost::SyntheticInput::open(error);
    ASSERT_TRUE(input) << error;
    input->moveTo(window, 650, kVolumeRowY);
    input->button(1, true);
    for (int x = 650; x >= 10; x -= 20) {
        input->moveTo(window, x, kVolumeRowY);
        std::this_thread::sleep_for(5ms);
    }
    input->button(1, false);
    XSync(input->display(), False);
    const std::int64_t draggedAt = client.recordedFrames();
    ASSERT_TRUE(client.finish(20s));
    const std::vector<float>& left = client.recorded(0);
    ASSERT_GT(left.size(), std::size_t(draggedAt + kRate / 2));
    const double before = rms(left, std::size_t(kRate / 4), std::size_t(kRate));
    const double after = rms(left, left.size() - kRate / 2, left.size());
    EXPECT_GT(before, 1e-3);
    EXPECT_LT(after, before / 100) << "before the drag " << before << ", after it " << after;

    requestClose(display.get(), window);
    XFlush(display.get());
    EXPECT_EQ(run.waitForExit(), 0) << run.errors();
    EXPECT_TRUE(std::filesystem::exists(run.statePath()));
}

TEST(StandaloneEditor, WithoutADisplayItSaysSoAndRunsHeadless)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({}, {"-DISPLAY"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    EXPECT_EQ(run.errors(), "Vexmora: no X display could be opened; running without the editor.\n");
    EXPECT_EQ(run.terminate(), 0);
}

TEST(StandaloneEditor, AMinuteWithTheEditorOpenCostsNoXrun)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    run.start({"--connect"});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    Display display;
    ASSERT_NE(findWindowTitled(display.get(), "Vexmora", 10000), 0u);
    const pid_t pid = run.program()->pid();
    const double cpuBefore = cpuSeconds(pid);
    std::this_thread::sleep_for(60s);
    const double cpu = cpuSeconds(pid) - cpuBefore;
    RecordProperty("cpu_percent_editor_open", std::to_string(cpu / 60.0 * 100.0));
    std::printf("vexmora with its editor open: %.2f %% of one core over 60 s at 48 kHz, 256 frames\n", cpu / 0.6);
    EXPECT_EQ(run.terminate(), 0) << run.errors();
    const std::string log = run.jackServer().log();
    std::string lowered = log;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), ::tolower);
    EXPECT_EQ(lowered.find("xrun"), std::string::npos) << log;
}

}  // namespace
