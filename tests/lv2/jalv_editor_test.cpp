// jalv shows the LV2 editor (a top-level window through ui:showInterface)
// under a private dummy JACK server on the test's private X display, and the
// window's pixels are the VST 2 editor's, as the host tool shows it, pixel
// for pixel: the same skin and the values of a fresh instance, which the
// editor learned from the host's ports and the DSP's news. A drag on a
// slider then moves its handle at once.
#include <chrono>
#include <csignal>
#include <fstream>
#include <memory>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <png.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <X11/Xlib.h>

#include "host/lib/rgb_image.h"
#include "host/lib/screen_capture.h"
#include "host/lib/synthetic_input.h"
#include "tests/support/png_picture.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr int kWidth = 675;
constexpr int kHeight = 399;

// A child process that ends with the test, its output in a file (or
// discarded); its standard input is a pipe the test holds, so that jalv
// waits for commands instead of quitting at the end of its input.
class Child {
public:
    explicit Child(const std::vector<std::string>& arguments, const std::string& output = "/dev/null")
    {
        int input[2];
        if (::pipe(input) != 0) return;
        process = ::fork();
        if (process == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::dup2(input[0], STDIN_FILENO);
            ::close(input[1]);
            const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(file, STDOUT_FILENO);
            ::dup2(file, STDERR_FILENO);
            std::vector<char*> argv;
            for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        commands = input[1];
    }
    // Asked to end, then told: jalv showing an editor may not hear the end
    // of its input, nor a polite signal, while it waits for its client to
    // leave the JACK graph.
    ~Child()
    {
        if (commands >= 0) ::close(commands);
        if (process <= 0) return;
        for (const int signal : {0, SIGTERM, SIGKILL}) {
            if (signal) ::kill(process, signal);
            for (int attempt = 0; attempt < 20; ++attempt) {
                if (::waitpid(process, nullptr, WNOHANG) == process) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        ::waitpid(process, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return process > 0; }
    // Whether its main thread slept between turns of a loop at some time
    // within the second: what jalv does while it idles a UI.
    bool sleepsInALoop() const
    {
        const std::string wchan = "/proc/" + std::to_string(process) + "/task/" + std::to_string(process) + "/wchan";
        for (int sample = 0; sample < 50; ++sample) {
            std::ifstream file(wchan);
            std::string where;
            std::getline(file, where);
            if (where.find("nanosleep") != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    pid_t process = -1;
    int commands = -1;
};

// The top-level window of the editor's size, waiting up to ten seconds.
Window editorWindow(Display* display)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) {
                XWindowAttributes attributes{};
                if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
                    attributes.width == kWidth && attributes.height == kHeight)
                    found = children[i];
            }
            if (children) XFree(children);
        }
        if (found) return found;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return 0;
}

bool jackServerRuns()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (std::system("jack_lsp >/dev/null 2>&1") == 0) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Whether the shell command succeeds (or, with false, fails) within ten seconds.
bool holdsWithinTenSeconds(const char* command, bool succeeds)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if ((std::system(command) == 0) == succeeds) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The bundle in a folder of LV2_PATH's own and a dummy JACK server of the
// test's own, for jalv to find.
class JalvEditor : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        ASSERT_EQ(::symlink(LV2_BUNDLE, (path + "/Vexmora.lv2").c_str()), 0);
        ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
        ::setenv("LV2_PATH", (path + ":/usr/lib/lv2").c_str(), 1);
        // The rate the host tool runs the VST 2 editor at: the Delay readout shows milliseconds at it.
        jackd = std::make_unique<Child>(
            std::vector<std::string>{"jackd", "--no-realtime", "-n", server, "-d", "dummy", "-r", "44100", "-p", "256"});
        ASSERT_TRUE(jackd->started());
        ASSERT_TRUE(jackServerRuns()) << "the dummy JACK server did not start";
    }

    const TempFolder folder;
    const std::string path = folder.file("path");
    const std::string server = "vexmora-lv2-test-" + std::to_string(::getpid());
    std::unique_ptr<Child> jackd;
};

// Under a window manager, as a user meets it: the editor's own window
// carries the title "Vexmora", and the window manager's close hides it and
// reaches jalv through the UI's idle: jalv leaves its idle loop (which sleeps
// between idles) and waits for its own end.
TEST_F(JalvEditor, ItsOwnWindowIsTitledAndTheWindowManagersCloseReachesJalv)
{
    const Child openbox({"openbox", "--sm-disable"});
    ASSERT_TRUE(openbox.started());
    // A window mapped while the window manager starts may be missed by it.
    ASSERT_TRUE(holdsWithinTenSeconds("wmctrl -m >/dev/null 2>&1", true)) << "the window manager did not start";
    const Child jalv({"jalv", "-s", "-x", "-n", server + "-jalv", "urn:orbanel:vexmora"}, folder.file("jalv.out"));
    ASSERT_TRUE(jalv.started());
    // wmctrl lists the windows the window manager manages, by title.
    const char* const listed = "wmctrl -l 2>/dev/null | grep -q ' Vexmora$'";
    ASSERT_TRUE(holdsWithinTenSeconds(listed, true)) << "the window manager shows no window titled Vexmora";
    EXPECT_TRUE(jalv.sleepsInALoop()) << "jalv idles the UI";
    // As the close button does: the window manager asks the window to close.
    ASSERT_EQ(std::system("wmctrl -c Vexmora"), 0);
    EXPECT_TRUE(holdsWithinTenSeconds(listed, false)) << "the window did not close";
    EXPECT_FALSE(jalv.sleepsInALoop()) << "jalv still idles the UI: it did not learn that the window closed";
}

TEST_F(JalvEditor, ShowsTheEditorWithTheVst2EditorsPixelsAndPassesADragToTheDsp)
{
    // jalv dumps every message between the editor and the DSP (-d), line by
    // line, so that the test can read them while it runs.
    const std::string answers = folder.file("jalv.out");
    const Child jalv({"stdbuf", "-oL", "jalv", "-d", "-s", "-x", "-n", server + "-jalv", "urn:orbanel:vexmora"}, answers);
    ASSERT_TRUE(jalv.started());

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = editorWindow(display);
    ASSERT_NE(window, 0u) << "jalv showed no editor window";
    // The DSP's news reach the editor at jalv's next updates.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    vsthost::RgbImage shown;
    std::string error;
    ASSERT_TRUE(vsthost::captureArea(display, vsthost::editorLayout(display, window).window, shown, error)) << error;
    XCloseDisplay(display);

    // A drag of the Tuning handle to the right moves it: the editor writes
    // the port and shows the value itself, without waiting for the DSP.
    const std::unique_ptr<vsthost::SyntheticInput> input = vsthost::SyntheticInput::open(error);
    ASSERT_TRUE(input) << error;
    // Paced as a hand would, for jalv idles its editor some 30 times a second.
    const auto pause = [](int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    input->moveTo(window, 207, 27);
    pause(200);
    input->button(1, true);
    pause(200);
    for (int x = 227; x <= 407; x += 20) {
        input->moveTo(window, x, 27);
        pause(50);
    }
    pause(200);
    input->button(1, false);
    pause(500);
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    vsthost::RgbImage dragged;
    ASSERT_TRUE(vsthost::captureArea(display, vsthost::editorLayout(display, window).window, dragged, error)) << error;
    XCloseDisplay(display);
    ASSERT_EQ(dragged.pixels.size(), shown.pixels.size());
    // Tuning's row (y 12 to 42) changed where the handle went.
    int moved = 0;
    for (int y = 12; y < 42; ++y)
        for (int x = 300; x < 420; ++x) {
            const std::size_t at = 3 * (std::size_t(y) * kWidth + std::size_t(x));
            if (dragged.pixels[at] != shown.pixels[at] || dragged.pixels[at + 1] != shown.pixels[at + 1]) ++moved;
        }
    EXPECT_GT(moved, 100) << "the Tuning handle did not follow the drag";

    const std::string reference = folder.file("vst2.png");
    const std::string command =
        std::string(HOST_TOOL) + " edit --shot " + reference + " " + VST2_MODULE + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Picture vst2 = readPng(reference, &error);
    ASSERT_EQ(vst2.width, kWidth) << error;
    ASSERT_EQ(vst2.height, kHeight);
    ASSERT_EQ(shown.width, kWidth);
    ASSERT_EQ(shown.height, kHeight);
    int differing = 0;
    for (std::size_t i = 0; i + 2 < shown.pixels.size(); i += 3)
        if (shown.pixels[i] != vst2.rgb[i] || shown.pixels[i + 1] != vst2.rgb[i + 1] ||
            shown.pixels[i + 2] != vst2.rgb[i + 2])
            ++differing;
    EXPECT_EQ(differing, 0) << "pixels differing from the VST 2 editor's";
}

}  // namespace
