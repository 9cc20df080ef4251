// Two threads share the work, as in a real host: the user-interface thread
// idles the editor about 30 times a second and reports what the plug-in
// tells the host, while the script thread moves the pointer and presses
// buttons through the X server. Input must come from outside the
// user-interface thread because the tool drives any module, and an editor
// may run loops of its own inside effEditIdle while a control is dragged or
// a menu is open (Vexmora's does not).
#include "host/tool/edit_command.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "host/lib/clap_gui_window.h"
#include "host/lib/editor_window.h"
#if defined(VEXMORA_HOST_LV2)
#include "host/lib/lv2_ui_window.h"
#endif
#include "host/lib/png_file.h"
#include "host/lib/vst3_view_window.h"
#include "host/lib/screen_capture.h"
#include "host/lib/synthetic_input.h"
#include "host/tool/edit_report.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kIdlePeriod{33};
// Pauses that let the plug-in see each part of a gesture as a user makes it.
constexpr milliseconds kPointerRest{30};
constexpr milliseconds kButtonHeld{60};
constexpr milliseconds kDragStepPause{25};
// Toolkits read the buttons and modifiers held at the time they handle an
// event, not at the time it happened; so a button or key stays down until
// the editor has looked (see waitUntilSeen), however slowly it idles.
constexpr milliseconds kSeenLook{5};
constexpr milliseconds kLoopGrace{150};
constexpr milliseconds kSeenLongest{1500};
// A step is done when the picture holds still and the editor has idled
// since (or sits in a loop of its own, a menu or a drag), or time runs out.
constexpr milliseconds kSettleLook{40};
constexpr milliseconds kSettleLoopGrace{400};
constexpr milliseconds kSettleLongest{5000};

std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

// What the user-interface thread and the script thread share.
struct Session {
    std::atomic<bool> scriptDone{false};
    std::atomic<bool> idlingStopped{false};  // the window was closed, or the script is done
    std::atomic<unsigned> idles{0};          // effEditIdle calls that returned
    std::atomic<unsigned> idlesStarted{0};   // and that began
    std::atomic<bool> inIdle{false};
    std::mutex printing;
    std::string failure;  // written by the script thread before scriptDone

    // Any thread.
    void print(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(printing);
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
};

// User-interface thread: what the plug-in reported since the last look.
void reportAutomation(HostedPlugin& plugin, Session& session)
{
    for (const std::string& line : takeAutomationLines(plugin)) session.print(line);
}

// The plug-in's editor, by the plug-in's kind.
std::unique_ptr<PluginEditor> openEditor(HostedPlugin& plugin, const std::string& title, std::string& error)
{
    if (PluginInstance* instance = plugin.vst2()) return EditorWindow::open(*instance, title, error);
    if (ClapPlugin* clap = plugin.clap()) return ClapGuiWindow::open(*clap, title, error);
#if defined(VEXMORA_HOST_LV2)
    if (Lv2Plugin* lv2 = plugin.lv2()) return Lv2UiWindow::open(*lv2, title, error);
#endif
    if (Vst3Plugin* vst3 = plugin.vst3()) return Vst3ViewWindow::open(*vst3, title, error);
    error = "this build of vexmora-host opens no editor of this kind of plug-in";
    return nullptr;
}

class ScriptRunner {
public:
    ScriptRunner(Session& session, SyntheticInput& input, Window window, const EditOptions& options)
        : session(session), input(input), window(window), options(options)
    {
    }

    // The script thread's body.
    void run()
    {
        try {
            settle();
            int number = 0;
            for (const EditStep& step : options.steps) {
                if (session.idlingStopped.load()) break;
                ++number;
                session.print("step " + std::to_string(number) + ": " + stepText(step));
                if (step.kind == EditStep::Kind::shot) {
                    writeShot(step.text);
                    continue;
                }
                perform(step);
                settle();
                if (!options.shotFolder.empty()) writeShot(stepPicturePath(options.shotFolder, number));
            }
        } catch (const ToolError& error) {
            session.failure = error.what();
        }
        finish();
    }

private:
    void perform(const EditStep& step)
    {
        holdModifiers(step.modifiers, true);
        switch (step.kind) {
        case EditStep::Kind::click:
            point(step.x, step.y);
            input.button(step.button, true);
            std::this_thread::sleep_for(kButtonHeld);
            waitUntilSeen();
            input.button(step.button, false);
            break;
        case EditStep::Kind::drag:
            point(step.x, step.y);
            input.button(1, true);
            std::this_thread::sleep_for(kButtonHeld);
            waitUntilSeen();
            for (int i = 1; i <= kDragSteps; ++i) {
                input.moveTo(window, dragStop(step.x, step.toX, i), dragStop(step.y, step.toY, i));
                std::this_thread::sleep_for(kDragStepPause);
            }
            std::this_thread::sleep_for(kButtonHeld);
            waitUntilSeen();
            input.button(1, false);
            break;
        case EditStep::Kind::wheel: {
            point(step.x, step.y);
            // Buttons 4 and 5 are the wheel turned away from and towards the user.
            const unsigned button = step.wheelSteps > 0 ? 4 : 5;
            for (int i = 0; i < std::abs(step.wheelSteps); ++i) {
                input.button(button, true);
                input.button(button, false);
                std::this_thread::sleep_for(kPointerRest);
            }
            break;
        }
        case EditStep::Kind::key: press(XStringToKeysym(step.text.c_str()), step.text); break;
        case EditStep::Kind::wait: std::this_thread::sleep_for(milliseconds(step.milliseconds)); break;
        case EditStep::Kind::shot: break;
        }
        if (step.modifiers) waitUntilSeen();
        holdModifiers(step.modifiers, false);
    }

    // Until the editor has handled the input just made: two idles began
    // since, or the one running has gone on for a while (the editor sits in
    // a loop of its own, which reads the input as it comes), or time is up.
    void waitUntilSeen()
    {
        const unsigned started = session.idlesStarted.load();
        const Clock::time_point start = Clock::now();
        for (;;) {
            std::this_thread::sleep_for(kSeenLook);
            const unsigned begun = session.idlesStarted.load() - started;
            const auto waited = Clock::now() - start;
            if (begun >= 2 || waited > kSeenLongest) return;
            if (waited > kLoopGrace && (begun == 1 || session.inIdle.load())) return;
        }
    }

    void point(int x, int y)
    {
        input.moveTo(window, x, y);
        std::this_thread::sleep_for(kPointerRest);
    }

    void press(unsigned long keysym, const std::string& name)
    {
        if (!input.key(keysym, true)) throw ToolError("the display's keyboard has no key " + name);
        std::this_thread::sleep_for(kPointerRest);
        waitUntilSeen();
        input.key(keysym, false);
    }

    void holdModifiers(unsigned modifiers, bool down)
    {
        if (modifiers & kShiftHeld) input.key(XK_Shift_L, down);
        if (modifiers & kControlHeld) input.key(XK_Control_L, down);
        if (modifiers) std::this_thread::sleep_for(kPointerRest);
    }

    void settle()
    {
        const unsigned idlesBefore = session.idles.load(std::memory_order_relaxed);
        const Clock::time_point start = Clock::now();
        RgbImage previous = capture();
        for (;;) {
            std::this_thread::sleep_for(kSettleLook);
            RgbImage current = capture();
            const auto waited = Clock::now() - start;
            // Two idles: the one running when the step ended may have missed it.
            const bool idled = session.idles.load(std::memory_order_relaxed) >= idlesBefore + 2;
            const bool looping = waited > kSettleLoopGrace && session.inIdle.load();
            if (current == previous && (idled || looping)) return;
            if (waited > kSettleLongest) return;
            previous = std::move(current);
        }
    }

    RgbImage capture(EditorLayout* seen = nullptr)
    {
        const EditorLayout layout = editorLayout(input.display(), window);
        RgbImage image;
        std::string error;
        if (!captureArea(input.display(), layout.picture, image, error)) throw ToolError(error);
        if (seen) *seen = layout;
        return image;
    }

    // Prints the picture's size and where its corner and each pop-up lie in
    // editor window coordinates, so a script can find menu entries.
    void writeShot(const std::string& path)
    {
        EditorLayout layout;
        const RgbImage image = capture(&layout);
        std::string error;
        if (!writePng(path, image, error)) throw ToolError(error);
        const auto geometry = [&layout](const ScreenArea& area) {
            char text[64];
            std::snprintf(text, sizeof text, "%dx%d%+d%+d", area.width, area.height, area.x - layout.window.x,
                          area.y - layout.window.y);
            return std::string(text);
        };
        session.print("picture " + path + " " + geometry(layout.picture));
        for (const ScreenArea& popup : layout.popups) session.print("popup " + geometry(popup));
    }

    // The user-interface thread leaves its loop after the idle that sees
    // scriptDone; if the editor still sits in a menu or a drag of its own,
    // Escape lets it out, as it would a user.
    void finish()
    {
        session.scriptDone.store(true);
        awaitEditorLoopEnd([this] { return session.idlingStopped.load(); },
                           [this] {
                               input.key(XK_Escape, true);
                               input.key(XK_Escape, false);
                           },
                           [this](const std::string& line) { session.print(line); });
    }

    Session& session;
    SyntheticInput& input;
    Window window;
    const EditOptions& options;
};

void checkKeyNames(const EditOptions& options)
{
    for (const EditStep& step : options.steps)
        if (step.kind == EditStep::Kind::key && XStringToKeysym(step.text.c_str()) == NoSymbol)
            throw UsageError("unknown key \"" + step.text + "\" (X key names: Escape, Return, a, ...)");
}

}  // namespace

int runEdit(const EditOptions& options)
{
    // Three connections share the process: ours for the window, the
    // script's, and the plug-in's own, each used by one thread.
    XInitThreads();
    checkKeyNames(options);
    if (!options.shotFolder.empty()) {
        std::error_code failure;
        std::filesystem::create_directories(options.shotFolder, failure);
        if (failure) throw ToolError("cannot make the folder " + options.shotFolder + ": " + failure.message());
    }

    std::unique_ptr<HostedPlugin> plugin = openForEditing(options);
    const std::string name = plugin->name();

    Session session;
    std::string error;
    std::unique_ptr<SyntheticInput> input;
    if (!options.steps.empty()) {
        input = SyntheticInput::open(error);
        if (!input) throw ToolError(error);
    }
    plugin->takeEditorCalls();
    std::unique_ptr<PluginEditor> window = openEditor(*plugin, "vexmora-host: " + name, error);
    if (!window) throw ToolError(error);
    session.print(editorLine(window->size().width, window->size().height, name));
    warnOfClicksOutside(options, window->size().width, window->size().height);
    reportAutomation(*plugin, session);

    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    std::thread script;
    if (input)
        script = std::thread([&] { ScriptRunner(session, *input, window->window(), options).run(); });

    Clock::time_point next = Clock::now();
    while (!session.scriptDone.load() && !interrupted.load(std::memory_order_relaxed) && !window->closeRequested()) {
        session.idlesStarted.fetch_add(1);
        session.inIdle.store(true);
        window->idle();
        session.inIdle.store(false);
        reportAutomation(*plugin, session);
        session.idles.fetch_add(1, std::memory_order_relaxed);
        // After a long loop inside the editor, go on at the usual pace
        // rather than catching up with a burst of idles.
        next = std::max(next + kIdlePeriod, Clock::now());
        std::this_thread::sleep_until(next);
    }
    session.idlingStopped.store(true);
    if (script.joinable()) script.join();
    window.reset();
    reportAutomation(*plugin, session);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);

    closeAfterEditing(plugin);
    if (!session.failure.empty()) throw ToolError(session.failure);
    session.print("done");
    return 0;
}

}  // namespace vsthost::tool
