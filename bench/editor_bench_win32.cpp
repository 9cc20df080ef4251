// What the Windows module's editor costs through the binary interface, as a
// host sees it (run under Wine): opening to the first picture (effEditOpen in
// the host's window and the first idle, which draws and presents the whole
// window), the redraw after a program change (every control moves), and the
// window painting itself again from its own copy (WM_PAINT, no drawing).
// Usage: editor_bench_win32.exe MODULE [--smoke]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/median_time.h"
#include "host/lib/editor_window_win32.h"
#include "bench/bench_module.h"

using namespace vsthost;

namespace {

// GDI batches drawing calls: the time counts them only once they are flushed.
template <typename Step>
double medianFlushedMilliseconds(int runs, Step&& step)
{
    return medianMilliseconds(runs, [&step](int i) {
        step(i);
        GdiFlush();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: editor_bench_win32 MODULE [--smoke]\n", stderr);
        return 2;
    }
    const int runs = argc > 2 && std::strcmp(argv[2], "--smoke") == 0 ? 3 : 50;
    PluginHost host;
    PluginInstance* instance = startModule(host, argv[1]);
    if (!instance) return 1;
    std::string error;

    // The host's window stays: without a window manager Wine takes a long
    // while to show a new top-level window, which says nothing of the editor.
    auto window = Win32EditorWindow::open(*instance, "bench", error);
    if (!window) {
        std::fprintf(stderr, "the editor did not open: %s\n", error.c_str());
        return 1;
    }
    instance->dispatch(effEditIdle);
    const double open = medianFlushedMilliseconds(runs, [&](int) {
        instance->dispatch(effEditClose);
        instance->dispatch(effEditOpen, 0, 0, window->window());
        instance->dispatch(effEditIdle);
    });
    std::printf("open to first picture       %8.3f ms\n", open);

    const double programChange = medianFlushedMilliseconds(runs, [&](int i) {
        instance->setProgram(i % 2);
        instance->dispatch(effEditIdle);
    });
    std::printf("redraw after program change %8.3f ms\n", programChange);

    const HWND editor = window->editorWindow();
    const double repaint = medianFlushedMilliseconds(runs, [&](int) {
        InvalidateRect(editor, nullptr, FALSE);
        UpdateWindow(editor);
    });
    std::printf("repaint from the copy       %8.3f ms\n", repaint);

    window.reset();
    instance->setMainsOn(false);
    host.unload(instance);
    return 0;
}
