// The hosted editor in a host's window on Windows, run under Wine by the
// Linux tests: a child of the host's window, no descriptor, and idled by a
// timer on its own window that the thread's message loop runs (a VST 3 host
// on Windows lends no timer), until it closes.
// Usage: hosted_editor_win32.exe (prints a line for each check; exits 1 on a failure)
#include <windows.h>

#include <cstdio>

#include "edge/hosted_editor.h"
#include "editor/editor_creation.h"
#include "editor/effect_editor.h"
#include "effect/effect.h"
#include "effect/in_process_controller.h"
#include "platform/system/module_handle.h"
#include "tests/support/win32_checks.h"


int main()
{
    // The skin and the factory bank are this program's own resources.
    setModuleHandle(GetModuleHandleA(nullptr));
    Effect effect(nullptr);
    InProcessController controller(effect, nullptr);
    std::unique_ptr<EffectEditor> editor = makeEffectEditor(controller);
    expect(editor != nullptr, "the editor is made");
    if (!editor) return 1;
    effect.setEditorListener(editor.get());

    HWND host = CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 700, 450, nullptr,
                                nullptr, nullptr, nullptr);
    {
        HostedEditor view(editor.get());
        expect(!view.idleOnWindowTimer(10), "no timer while closed");
        expect(view.open(host, 1), "opens in the host's window");
        expect(view.connectionFd() == -1, "no descriptor on Windows");
        expect(view.window() != 0 && GetParent(reinterpret_cast<HWND>(view.window())) == host,
               "a child of the host's window");
        expect(view.idleOnWindowTimer(10), "a timer on its window");
        const auto mixShown = [&] { return editor->controlRecord(kMix).control->getValue(); };
        effect.setParameter(kMix, 0.125f);
        expect(mixShown() != 0.125f, "news waits for an idle");
        pump(300);
        expect(mixShown() == 0.125f, "the message loop runs the timer, which idles the editor");
        view.close();
        expect(view.window() == 0, "closed");
        pump(100);
        expect(view.open(host, 2), "opens again at twice the size");
        expect(view.idleOnWindowTimer(10), "and its timer with it");
        pump(100);
    }
    // The view went with its timer: the loop runs on without it.
    pump(100);
    effect.setEditorListener(nullptr);
    DestroyWindow(host);
    std::printf("%d failed\n", checkFailures());
    return checkFailures() ? 1 : 0;
}
