// The edit command on Windows. The script runs on a thread of its own: it
// makes the input with SendInput, as a user would, while the main thread runs
// the window's message loop and idles the editor, so the editor's tracking
// loops (slider drags, menus) see the input arrive while they run. After each
// step the script asks the main thread, through a sent message, to report:
// the main thread prints the automation the editor sent and takes the picture.
// A sent message is delivered inside any message wait of the main thread,
// the editor's own tracking loops included, so open menus are pictured too.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/lib/editor_window_win32.h"
#include "host/lib/png_file.h"
#include "host/tool/edit_command.h"
#include "host/tool/edit_report.h"
#include "host/tool/tool_errors.h"

namespace vsthost::tool {

namespace {

constexpr UINT kReportMessage = WM_APP + 1;  // wParam: the step's position
constexpr UINT kFinishMessage = WM_APP + 2;
constexpr DWORD kSettleMilliseconds = 300;   // about ten idles
constexpr DWORD kSettleLook = 60;
constexpr DWORD kSettleLongest = 3000;
constexpr DWORD kReportTimeout = 20000;
constexpr DWORD kRepaintLongest = 5000;

struct EditSession {
    const EditOptions& options;
    HostedPlugin& plugin;
    std::unique_ptr<Win32EditorWindow> window;
    int wheelStepsReported = 0;
    bool finished = false;  // main thread only
    std::atomic<int> failures = 0;  // the script thread counts a step the editor never answered
};

// Key name (as given to --key) to a virtual key; 0 when unknown.
WORD virtualKey(const std::string& name)
{
    if (name == "Escape") return VK_ESCAPE;
    if (name == "Return") return VK_RETURN;
    if (name == "Tab") return VK_TAB;
    if (name == "space") return VK_SPACE;
    if (name.size() == 1) {
        const SHORT scan = VkKeyScanA(name[0]);
        if (scan != -1) return WORD(scan & 0xFF);
    }
    return 0;
}

void sendKey(WORD key, bool down)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

void sendMouse(DWORD flags, DWORD data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    input.mi.mouseData = data;
    SendInput(1, &input, sizeof input);
}

void holdModifiers(unsigned modifiers, bool down)
{
    if (modifiers & kShiftHeld) sendKey(VK_SHIFT, down);
    if (modifiers & kControlHeld) sendKey(VK_CONTROL, down);
}

// Through SendInput, like the buttons, in absolute screen units.
void moveTo(HWND editor, int x, int y)
{
    POINT screen{x, y};
    ClientToScreen(editor, &screen);
    const int width = std::max(GetSystemMetrics(SM_CXSCREEN), 2);
    const int height = std::max(GetSystemMetrics(SM_CYSCREEN), 2);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((screen.x * 65535 + (width - 1) / 2) / (width - 1));
    input.mi.dy = LONG((screen.y * 65535 + (height - 1) / 2) / (height - 1));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &input, sizeof input);
}

DWORD buttonFlag(unsigned button, bool down)
{
    switch (button) {
    case 2: return down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP;
    case 3: return down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    default: return down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    }
}

// Script thread: the input of one step.
void perform(HWND editor, const EditStep& step)
{
    // The pointer goes first, then the modifiers: under Wine every pointer
    // move takes the modifier state from the X server, which knows nothing
    // of keys pressed through SendInput, and lets go of them. (A drag with
    // Shift therefore loses Shift at its first move under Wine.)
    if (step.kind != EditStep::Kind::key && step.kind != EditStep::Kind::wait) {
        moveTo(editor, step.x, step.y);
        Sleep(50);
    }
    holdModifiers(step.modifiers, true);
    if (step.modifiers) Sleep(30);
    switch (step.kind) {
    case EditStep::Kind::click:
        sendMouse(buttonFlag(step.button, true));
        Sleep(80);
        sendMouse(buttonFlag(step.button, false));
        break;
    case EditStep::Kind::drag:
        sendMouse(MOUSEEVENTF_LEFTDOWN);
        Sleep(100);
        for (int i = 1; i <= kDragSteps; ++i) {
            moveTo(editor, dragStop(step.x, step.toX, i), dragStop(step.y, step.toY, i));
            Sleep(30);
        }
        Sleep(50);
        sendMouse(MOUSEEVENTF_LEFTUP);
        break;
    case EditStep::Kind::wheel:
        for (int i = 0; i < (step.wheelSteps < 0 ? -step.wheelSteps : step.wheelSteps); ++i) {
            sendMouse(MOUSEEVENTF_WHEEL, DWORD(step.wheelSteps < 0 ? -WHEEL_DELTA : WHEEL_DELTA));
            Sleep(60);
        }
        break;
    case EditStep::Kind::key: {
        const WORD key = virtualKey(step.text);
        sendKey(key, true);
        Sleep(30);
        sendKey(key, false);
        break;
    }
    case EditStep::Kind::wait: Sleep(DWORD(step.milliseconds)); break;
    case EditStep::Kind::shot: break;
    }
    holdModifiers(step.modifiers, false);
}

struct Joined {
    int x = 0;  // the picture's corner in editor window coordinates
    int y = 0;
    RgbImage image;
};

bool samePictures(const std::vector<WindowPicture>& a, const std::vector<WindowPicture>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || !(a[i].image == b[i].image)) return false;
    return true;
}

// Script thread: a step is done when the windows hold still (a loaded
// machine may need more than the usual pause), or time runs out.
void settle(const Win32EditorWindow& window)
{
    Sleep(kSettleMilliseconds);
    std::vector<WindowPicture> previous = window.pictures();
    for (DWORD waited = 0; waited < kSettleLongest; waited += kSettleLook) {
        Sleep(kSettleLook);
        std::vector<WindowPicture> current = window.pictures();
        if (samePictures(current, previous)) return;
        previous = std::move(current);
    }
}

// Script thread: whatever loop the main thread sits in now (ours, the
// editor's, a message box's), the window must paint itself again.
bool repaints(HWND editor)
{
    InvalidateRect(editor, nullptr, FALSE);
    for (DWORD waited = 0; waited < kRepaintLongest; waited += 20) {
        if (!GetUpdateRect(editor, nullptr, FALSE)) return true;
        Sleep(20);
    }
    return false;
}

// The pictures joined over their bounds, later ones on top, black elsewhere:
// what a user sees of the editor and its pop-ups.
Joined joined(const std::vector<WindowPicture>& pictures)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const WindowPicture& picture : pictures) {
        left = std::min(left, picture.x);
        top = std::min(top, picture.y);
        right = std::max(right, picture.x + picture.image.width);
        bottom = std::max(bottom, picture.y + picture.image.height);
    }
    Joined result{left, top, {}};
    RgbImage& image = result.image;
    image.width = right - left;
    image.height = bottom - top;
    image.pixels.assign(std::size_t(image.width) * image.height * 3, 0);
    for (const WindowPicture& picture : pictures)
        for (int y = 0; y < picture.image.height; ++y)
            std::copy_n(picture.image.at(0, y), std::size_t(picture.image.width) * 3,
                        image.pixels.begin() +
                            std::ptrdiff_t((std::size_t(picture.y - top + y) * image.width + (picture.x - left)) * 3));
    return result;
}

// FNV-1a over the picture's bytes: equal pictures, equal digests.
unsigned long long digestOf(const RgbImage& image)
{
    unsigned long long hash = 1469598103934665603ull;
    for (std::uint8_t byte : image.pixels) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

std::string shotPath(const EditOptions& options, const EditStep& step, std::size_t position)
{
    if (step.kind == EditStep::Kind::shot) return step.text;
    if (options.shotFolder.empty()) return {};
    return stepPicturePath(options.shotFolder, int(position + 1));
}

// Main thread: what the plug-in reported since the last look.
void reportAutomation(HostedPlugin& plugin)
{
    for (const std::string& line : takeAutomationLines(plugin)) std::puts(line.c_str());
    std::fflush(stdout);
}

// Main thread, inside the message loop or an editor's tracking loop.
// The step's line comes first, then what the plug-in sent during the step,
// as the Linux tool prints them.
void report(EditSession& session, std::size_t position, bool repainted)
{
    const EditStep& step = session.options.steps[position];
    std::printf("step %u: %s\n", unsigned(position + 1), stepText(step).c_str());
    reportAutomation(session.plugin);
    if (!repainted) std::puts("painting stalled");
    if (const int forwarded = session.window->forwardedWheelSteps(); forwarded != session.wheelStepsReported) {
        std::printf("wheel forwarded by the host %d\n", forwarded - session.wheelStepsReported);
        session.wheelStepsReported = forwarded;
    }
    const std::vector<WindowPicture> pictures = session.window->pictures();
    // Each window on its own: the editor's, then the pop-ups from the bottom up.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        std::printf("window %s %dx%d%+d%+d %016llx\n", i == 0 ? "editor" : "popup", pictures[i].image.width,
                    pictures[i].image.height, pictures[i].x, pictures[i].y, digestOf(pictures[i].image));
    const std::string path = shotPath(session.options, step, position);
    if (!path.empty() && !pictures.empty()) {
        const Joined picture = joined(pictures);
        std::string error;
        if (writePng(path, picture.image, error))
            std::printf("picture %s %dx%d%+d%+d\n", path.c_str(), picture.image.width, picture.image.height,
                        picture.x, picture.y);
        else {
            std::fprintf(stderr, "vexmora-host: %s\n", error.c_str());
            ++session.failures;
        }
    }
    std::fflush(stdout);
}

LRESULT CALLBACK relayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* session = reinterpret_cast<EditSession*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (session && message == kReportMessage) {
        report(*session, std::size_t(wParam), lParam != 0);
        return 0;
    }
    if (session && message == kFinishMessage) {
        // A flag rather than WM_QUIT alone: a loop nested in the system's
        // own calls may take the quit message away from ours.
        session->finished = true;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A message-only window of the main thread that the script talks to.
HWND makeRelay(EditSession& session)
{
    WNDCLASSA description{};
    description.lpfnWndProc = relayProcedure;
    description.hInstance = GetModuleHandleA(nullptr);
    description.lpszClassName = "VexmoraHostEditRelay";
    RegisterClassA(&description);
    HWND relay = CreateWindowExA(0, description.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 description.hInstance, nullptr);
    if (relay) SetWindowLongPtrA(relay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&session));
    return relay;
}

}  // namespace

int runEdit(const EditOptions& options)
{
    for (const EditStep& step : options.steps)
        if (step.kind == EditStep::Kind::key && virtualKey(step.text) == 0)
            throw UsageError("unknown key \"" + step.text + "\" (Escape, Return, Tab, space or one character)");
    std::unique_ptr<HostedPlugin> plugin = openForEditing(options);
    if (!plugin->vst2())
        throw ToolError("this build of vexmora-host opens the editors of VST 2 modules only, not of VST 3 or CLAP "
                        "plug-ins");
    PluginInstance& instance = *plugin->vst2();
    const std::string name = instance.effectName().text;
    EditSession session{options, *plugin, nullptr, 0, false, 0};
    std::string error;
    plugin->takeEditorCalls();
    session.window = Win32EditorWindow::open(instance, "vexmora-host: " + name, error);
    if (!session.window) throw ToolError(error);
    std::puts(editorLine(session.window->width(), session.window->height(), name).c_str());
    warnOfClicksOutside(options, session.window->width(), session.window->height());
    reportAutomation(*plugin);
    HWND relay = makeRelay(session);
    if (!relay) throw ToolError("cannot create the relay window");
    HWND editor = session.window->editorWindow();
    if (!editor) throw ToolError("the editor made no window");

    // Without a script the window stays until the user closes it.
    std::atomic<bool> loopLeft = false;
    std::thread script;
    if (!options.steps.empty())
        script = std::thread([&options, relay, editor, &session, &loopLeft] {
            settle(*session.window);  // the first picture drawn
            for (std::size_t i = 0; i < options.steps.size(); ++i) {
                if (options.steps[i].kind != EditStep::Kind::shot) {
                    perform(editor, options.steps[i]);
                    settle(*session.window);
                }
                const bool repainted = repaints(editor);
                DWORD_PTR ignored = 0;
                if (!SendMessageTimeoutA(relay, kReportMessage, WPARAM(i), repainted, SMTO_NORMAL, kReportTimeout, &ignored)) {
                    std::fprintf(stderr, "vexmora-host: the editor did not answer after step %u\n", unsigned(i + 1));
                    ++session.failures;
                    break;
                }
            }
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(relay, kFinishMessage, 0, 0, SMTO_NORMAL, kReportTimeout, &ignored);
            // The loop ends once the editor leaves a menu or a drag of its
            // own; Escape lets it out, as it would a user.
            awaitEditorLoopEnd([&loopLeft] { return loopLeft.load(); },
                               [] {
                                   sendKey(VK_ESCAPE, true);
                                   sendKey(VK_ESCAPE, false);
                               },
                               [](const std::string& line) { std::puts(line.c_str()); });
        });

    MSG message;
    while (!session.finished && GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    loopLeft = true;
    if (script.joinable()) script.join();
    session.window.reset();
    reportAutomation(*plugin);
    DestroyWindow(relay);
    closeAfterEditing(plugin);
    if (session.failures != 0) return 1;
    std::puts("done");
    return 0;
}

}  // namespace vsthost::tool
