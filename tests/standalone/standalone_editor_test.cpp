// The program with its editor, under a private Xvfb: the window appears as
// the user sees it, a drag in it changes the sound our recorder hears,
// "Default" saves the state, a controller learned in it is kept, and closing
// it ends the program cleanly.
#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <thread>

#include "host/lib/png_file.h"
#include "host/lib/screen_capture.h"
#include "host/lib/synthetic_input.h"
#include "platform/gui/menu_popup.h"
#include "tests/standalone/standalone_run.h"
#include "tests/standalone/x_display.h"
#include "tests/support/jack_test_client.h"
#include "tests/support/x_windows.h"

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
// The Volume slider's row (parameter 8 of the ten slider rows).
constexpr int kVolume = 8;
constexpr int kVolumeRowY = 12 + 36 * kVolume + 15;
// A pop-up's border and padding above its first entry.
constexpr int kMenuInset = 3;
// The command menu's button, and the top of the menu, which opens under it
// ("About", then "Default").
constexpr int kMenuButtonX = 25;
constexpr int kMenuButtonY = 10;
constexpr int kMenuTop = 21;
// The status line below the editor, at the normal size.
constexpr int kEditorHeight = 399;
constexpr int kStatusLineHeight = 26;

double rms(const std::vector<float>& samples, std::size_t from, std::size_t to)
{
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / double(to - from));
}

// The program between our player and recorder, wired by its own options.
std::vector<std::string> wiredTo(const JackTestClient& client)
{
    return {"--input", client.playerAudio(0), "--input", client.playerAudio(1), "--midi", client.playerMidi(),
            "--output", client.recorderAudio(0), "--output", client.recorderAudio(1)};
}

// Starts the program, with its editor, between the client's player and
// recorder; the editor's window, or 0 when it did not appear.
Window startWithEditor(StandaloneRun& run, const JackTestClient& client, const XDisplay& display)
{
    run.start(wiredTo(client));
    if (!run.waitUntilRunning() || !display.get()) return 0;
    return findWindowTitleStarting(display.get(), "Vexmora", 10000);
}

// A click as a user's, at x, y in window.
void click(vsthost::SyntheticInput& input, Window window, int x, int y, unsigned button = 1)
{
    input.moveTo(window, x, y);
    input.button(button, true);
    input.button(button, false);
    XSync(input.display(), False);
    // Menus open and close at the program's next idle.
    std::this_thread::sleep_for(300ms);
}

TEST(StandaloneEditor, WindowAppearsADragChangesTheSoundAndClosingEnds)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    // Silence in, in real time: the engine's own sound, whose level the
    // Volume slider sets.
    const std::vector<float> silence(std::size_t(4 * kRate), 0.0f);
    JackTestClient client(silence, silence, {});
    ASSERT_TRUE(client.ok());
    XDisplay display;
    const Window window = startWithEditor(run, client, display);
    ASSERT_NE(window, 0u) << run.errors();
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display.get(), window, &attributes));
    EXPECT_EQ(attributes.width, 675);
    EXPECT_EQ(attributes.height, kEditorHeight + kStatusLineHeight);

    // A second of the program's sound, then the Volume slider dragged to its left end.
    ASSERT_TRUE(client.waitForFrames(kRate));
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

    // "Default" in the command menu saves the state at once, whatever the
    // answer to its question (here always No).
    EXPECT_FALSE(std::filesystem::exists(run.statePath()));
    click(*input, window, kMenuButtonX, kMenuButtonY);
    click(*input, window, kMenuButtonX + 16, kMenuTop + kMenuInset + kMenuRowHeight + kMenuRowHeight / 2);
    const auto saved = std::chrono::steady_clock::now() + 5s;
    while (!std::filesystem::exists(run.statePath()) && std::chrono::steady_clock::now() < saved)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(std::filesystem::exists(run.statePath())) << run.errors();
    EXPECT_NE(run.errors().find("Save Actual Values as Defaults? (answered No)"), std::string::npos) << run.errors();

    requestClose(display.get(), window);
    XFlush(display.get());
    EXPECT_EQ(run.waitForExit(), 0) << run.errors();
    EXPECT_TRUE(std::filesystem::exists(run.statePath()));
}

// Right-click the Volume slider, choose "MidiLearn" in its menu (which opens
// at the pointer), and let the player's control change 7 complete the learn.
TEST(StandaloneEditor, AControllerLearnedInTheEditorIsKeptAcrossARestart)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    const std::vector<float> silence(std::size_t(4 * kRate), 0.0f);
    {
        JackTestClient client(silence, silence, {{3 * kRate, {0xB0, 7, 0}}});
        ASSERT_TRUE(client.ok());
        XDisplay display;
        const Window window = startWithEditor(run, client, display);
        ASSERT_NE(window, 0u) << run.errors();
        ASSERT_TRUE(client.waitForFrames(kRate / 2));

        std::string error;
        const std::unique_ptr<vsthost::SyntheticInput> input = vsthost::SyntheticInput::open(error);
        ASSERT_TRUE(input) << error;
        click(*input, window, 300, kVolumeRowY, 3);
        click(*input, window, 320, kVolumeRowY + kMenuInset + kMenuRowHeight / 2);
        ASSERT_LT(client.recordedFrames(), 3 * kRate) << "the learn came too late for the control change";
        ASSERT_TRUE(client.finish(20s));
        const std::vector<float>& left = client.recorded(0);
        EXPECT_LT(rms(left, left.size() - kRate / 2, left.size()), rms(left, kRate / 4, kRate) / 100)
            << "the control change did not reach Volume";
        requestClose(display.get(), window);
        XFlush(display.get());
        ASSERT_EQ(run.waitForExit(), 0) << run.errors();
    }
    // After a restart the controller still moves Volume: at 127 it brings the sound back.
    JackTestClient client(silence, silence, {{2 * kRate, {0xB0, 7, 127}}});
    ASSERT_TRUE(client.ok());
    std::vector<std::string> arguments = wiredTo(client);
    arguments.push_back("--no-gui");
    run.start(arguments);
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    ASSERT_TRUE(client.startFreewheeling());
    ASSERT_TRUE(client.finish(20s));
    EXPECT_EQ(run.terminate(), 0);
    const std::vector<float>& left = client.recorded(0);
    EXPECT_GT(rms(left, left.size() - kRate / 2, left.size()), 100 * rms(left, kRate / 4, kRate))
        << "the learned controller did not survive the restart";
}

std::string titleOf(Display* display, Window window)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return {};
    std::string title(name);
    XFree(name);
    return title;
}

// Waits up to five seconds for the window's title to become title, or to
// start with it.
bool titleMatches(Display* display, Window window, const std::string& title, bool whole)
{
    const auto matches = [&] {
        const std::string now = titleOf(display, window);
        return whole ? now == title : now.starts_with(title);
    };
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!matches() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
    return matches();
}
bool titleBecomes(Display* display, Window window, const std::string& title)
{
    return titleMatches(display, window, title, true);
}
bool titleStarts(Display* display, Window window, const std::string& title)
{
    return titleMatches(display, window, title, false);
}

// The status line as tesseract reads it off the screen (tripled, as it reads
// small text best so), without blanks (which it finds or misses at will),
// with a picture of the whole window in path; nothing when tesseract is not
// installed.
std::optional<std::string> readStatusLine(Display* display, Window window, const std::string& path)
{
    const vsthost::ScreenArea area = vsthost::editorLayout(display, window).window;
    vsthost::RgbImage whole, strip;
    std::string error;
    if (!vsthost::captureArea(display, area, whole, error) || !vsthost::writePng(path, whole, error)) {
        ADD_FAILURE() << error;
        return std::nullopt;
    }
    if (std::system("command -v tesseract >/dev/null") != 0) return std::nullopt;
    constexpr int kTimes = 3;
    strip.width = whole.width * kTimes;
    strip.height = kStatusLineHeight * kTimes;
    for (int y = 0; y < strip.height; ++y)
        for (int x = 0; x < strip.width; ++x) {
            const std::uint8_t* pixel = whole.at(x / kTimes, whole.height - kStatusLineHeight + y / kTimes);
            strip.pixels.insert(strip.pixels.end(), pixel, pixel + 3);
        }
    const std::string stripPath = path + ".strip.png";
    if (!vsthost::writePng(stripPath, strip, error)) return std::nullopt;
    std::string text;
    if (FILE* reader = ::popen(("tesseract " + stripPath + " stdout --psm 7 2>/dev/null").c_str(), "r")) {
        for (int c = std::fgetc(reader); c != EOF; c = std::fgetc(reader))
            if (!std::isspace(c)) text += char(c);
        ::pclose(reader);
    }
    std::filesystem::remove(stripPath);
    return text;
}

// Reads the status line until it holds every one of wanted (or five seconds
// passed); the last reading, nothing without tesseract.
std::optional<std::string> statusLineShows(Display* display, Window window, const std::string& picture,
                                           const std::vector<std::string>& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    std::optional<std::string> line;
    do {
        line = readStatusLine(display, window, std::string(EDITOR_PICTURES) + "/" + picture);
        if (!line || std::all_of(wanted.begin(), wanted.end(),
                                 [&](const std::string& part) { return line->find(part) != std::string::npos; }))
            return line;
    } while (std::chrono::steady_clock::now() < deadline);
    return line;
}

// The status line and the title say whether the program is connected; the
// line also shows the level the player feeds in. (Xruns are a busy
// machine's, so only the word is looked for.)
TEST(StandaloneEditor, TheStatusLineAndTitleShowTheProgramsPlaceInJack)
{
    StandaloneRun run;
    ASSERT_TRUE(run.ok()) << run.jackServer().error();
    const std::vector<float> tone(std::size_t(10 * kRate), 0.1f);  // -20 dBFS
    JackTestClient client(tone, tone, {});
    ASSERT_TRUE(client.ok());
    XDisplay display;
    run.start({});
    ASSERT_TRUE(run.waitUntilRunning()) << run.errors();
    const Window window = findWindowTitleStarting(display.get(), "Vexmora", 10000);
    ASSERT_NE(window, 0u) << run.errors();
    EXPECT_TRUE(titleBecomes(display.get(), window, "Vexmora (48000 Hz, 256 frames, not connected)"))
        << titleOf(display.get(), window);
    std::filesystem::create_directories(EDITOR_PICTURES);
    const std::vector<std::string> unconnected{"48000Hz,256frames|notconnected|in-infdB", "xruns,DSP"};
    if (const std::optional<std::string> line =
            statusLineShows(display.get(), window, "standalone-unconnected.png", unconnected)) {
        for (const std::string& part : unconnected) EXPECT_NE(line->find(part), std::string::npos) << *line;
    }

    for (int c = 0; c < 2; ++c) {
        ASSERT_TRUE(run.connect(client.playerAudio(c), std::string("Vexmora:") + (c ? "in_right" : "in_left")));
        ASSERT_TRUE(run.connect(std::string("Vexmora:") + (c ? "out_right" : "out_left"), client.recorderAudio(c)));
    }
    EXPECT_TRUE(titleStarts(display.get(), window, "Vexmora (48000 Hz, 256 frames, connected"))
        << titleOf(display.get(), window);
    ASSERT_TRUE(client.waitForFrames(kRate / 2));
    const std::vector<std::string> playing{"|connected|in-20.0dBout-"};
    if (const std::optional<std::string> line =
            statusLineShows(display.get(), window, "standalone-status-line.png", playing)) {
        EXPECT_NE(line->find(playing[0]), std::string::npos) << *line;
    }
    EXPECT_EQ(run.terminate(), 0) << run.errors();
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

}  // namespace
