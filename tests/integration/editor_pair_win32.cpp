// Several editors of the Windows module in one host process: two instances of
// one DLL, and a copy of the DLL under another file name beside them. Each
// copy registers a window class of its own and unregisters it with its last
// editor; closing one editor leaves the others drawing. Also what a host may
// do to one editor: forward a wheel message that reached its own window,
// send a key the editor passed on back to it, or hand over a parent that is
// no window at all.
// Usage: editor_pair_win32.exe MODULE COPY_OF_MODULE
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "host/lib/editor_window_win32.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "tests/support/win32_checks.h"
#include "tests/support/win32_editor_checks.h"

using namespace vsthost;

namespace {


// Side by side, so that no window hides another's pixels.
std::unique_ptr<Win32EditorWindow> opened(PluginInstance& instance, int x, int y)
{
    std::string error;
    auto window = Win32EditorWindow::open(instance, "editor", error);
    if (!window) {
        std::fprintf(stderr, "cannot open an editor: %s\n", error.c_str());
        std::exit(1);
    }
    SetWindowPos(window->window(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return window;
}

std::string classOf(const Win32EditorWindow& window)
{
    char name[128] = {};
    GetClassNameA(window.editorWindow(), name, sizeof name);
    return name;
}

HINSTANCE moduleOf(const Win32EditorWindow& window)
{
    return reinterpret_cast<HINSTANCE>(GetClassLongPtrA(window.editorWindow(), GCLP_HMODULE));
}

bool registered(HINSTANCE module, const std::string& name)
{
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    return GetClassInfoExA(module, name.c_str(), &description) != 0;
}

// A host window that sends every key it gets back to the editor, as some
// hosts hand keys to the window under the focus.
WNDPROC hostProcedure = nullptr;
HWND keysBackTo = nullptr;
int keysAtHost = 0;

LRESULT CALLBACK bouncingHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_KEYDOWN) return CallWindowProcA(hostProcedure, window, message, wParam, lParam);
    // A bound of its own, so that an editor without one ends here rather than in a stack overflow.
    return ++keysAtHost < 100 ? SendMessageA(keysBackTo, message, wParam, lParam) : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: editor_pair_win32 MODULE COPY_OF_MODULE\n", stderr);
        return 2;
    }
    PluginHost host;
    PluginInstance& first = loadedVst2(host, argv[1]);
    PluginInstance& second = loadedVst2(host, argv[1]);
    PluginInstance& copy = loadedVst2(host, argv[2]);

    auto firstWindow = opened(first, 0, 0);
    auto secondWindow = opened(second, 700, 0);
    auto copyWindow = opened(copy, 1400, 0);
    pump(600);

    const std::string ownClass = classOf(*firstWindow);
    const std::string copyClass = classOf(*copyWindow);
    const HINSTANCE ownModule = moduleOf(*firstWindow);
    const HINSTANCE copyModule = moduleOf(*copyWindow);
    std::printf("classes: %s, %s\n", ownClass.c_str(), copyClass.c_str());
    expect(classOf(*secondWindow) == ownClass, "two instances of one DLL share its window class");
    expect(ownClass != copyClass && ownModule != copyModule, "the copy registers a class of its own");

    const RgbImage picture = repainted(*firstWindow);
    expect(!plain(picture), "the editor shows the skin");
    expect(repainted(*secondWindow) == picture, "the second instance's editor shows the same");
    expect(repainted(*copyWindow) == picture, "the copy's editor shows the same");

    firstWindow.reset();
    pump(200);
    expect(registered(ownModule, ownClass), "the class stays while an editor of the DLL is open");
    expect(repainted(*secondWindow) == picture, "the other instance's editor still paints");

    secondWindow.reset();
    pump(200);
    expect(!registered(ownModule, ownClass), "the class goes with the DLL's last editor");
    expect(registered(copyModule, copyClass), "the copy's class stays");
    expect(repainted(*copyWindow) == picture, "the copy's editor still paints");

    firstWindow = opened(first, 0, 0);
    pump(600);
    expect(registered(ownModule, ownClass), "reopening registers the class again");
    expect(repainted(*firstWindow) == picture, "the reopened editor shows the same");

    firstWindow.reset();
    // No window behind the handle: the editor stays closed, nothing breaks.
    first.dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(0x7ffe1230)));
    first.dispatch(effEditIdle);
    first.dispatch(effEditClose);
    firstWindow = opened(first, 0, 0);
    pump(300);
    expect(repainted(*firstWindow) == picture, "after a parent that is no window, the editor opens as before");

    // A wheel step that the system gave the host's window, over slider 1.
    POINT overSlider{300, 57};
    ClientToScreen(firstWindow->editorWindow(), &overSlider);
    SetCursorPos(overSlider.x, overSlider.y);
    const float before = first.parameter(1);
    host.clearCalls();
    SendMessageA(firstWindow->window(), WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), MAKELPARAM(overSlider.x, overSlider.y));
    pump(200);
    expect(firstWindow->forwardedWheelSteps() == 1, "the editor takes the wheel step the host forwards");
    expect(host.countCalls(audioMasterAutomate) == 1 && first.parameter(1) > before,
           "the forwarded step moves the slider under the pointer and is reported");

    // The editor passes a key on to the host's window once, not again when it comes back.
    keysBackTo = firstWindow->editorWindow();
    hostProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(firstWindow->window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&bouncingHost)));
    SendMessageA(firstWindow->editorWindow(), WM_KEYDOWN, 'A', 1);
    SetWindowLongPtrA(firstWindow->window(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(hostProcedure));
    std::printf("key messages at the host: %d\n", keysAtHost);
    expect(keysAtHost == 1, "a key the host sends back is not passed on again");

    firstWindow.reset();
    copyWindow.reset();
    host.unload(&copy);
    host.unload(&second);
    host.unload(&first);
    std::printf("%s\n", checkFailures() == 0 ? "all passed" : "some FAILED");
    return checkFailures() == 0 ? 0 : 1;
}
