// The Windows Vexmora.clap's editor as a CLAP host embeds it, run under Wine:
// created and opened in a window of the host's by set_parent alone, a child
// window of the editor's own size there, idled by the host's timer (and,
// from a host that lends none, by its own); two instances closed in either
// order, each leaving the other's window; hide and show.
// Usage: clap_editor_win32.exe MODULE
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/lib/clap_instance.h"
#include "tests/support/win32_checks.h"

using namespace vsthost;

namespace {

HWND parentWindow(int x)
{
    return CreateWindowExA(0, "STATIC", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 720, 460, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

// The message loop and the host's idle (its timers) for a while.
void idleFor(ClapInstance& instance, DWORD milliseconds)
{
    for (DWORD done = 0; done < milliseconds; done += 10) {
        pump(10);
        instance.idle();
    }
}

struct Embedded {
    std::unique_ptr<ClapInstance> instance;
    const clap::PluginGui* gui = nullptr;
    HWND parent = nullptr;
};

Embedded embed(ClapModule& module, int x, ClapHostOptions options = {})
{
    Embedded embedded;
    embedded.instance = std::make_unique<ClapInstance>(module, module.descriptor(0)->id, options);
    embedded.gui = embedded.instance->extension<clap::PluginGui>(clap::kExtGui);
    embedded.parent = parentWindow(x);
    const clap::Plugin* table = &embedded.instance->table();
    expect(embedded.gui && embedded.gui->isApiSupported(table, clap::kWindowApiWin32, false), "win32 embedding offered");
    expect(embedded.gui->create(table, clap::kWindowApiWin32, false), "created");
    clap::Window window{};
    window.api = clap::kWindowApiWin32;
    window.win32 = embedded.parent;
    expect(embedded.gui->setParent(table, &window), "opened by set_parent alone");
    for (const std::string& line : embedded.instance->logLines()) std::printf("plug-in's log: %s\n", line.c_str());
    return embedded;
}

bool childOfSize(HWND parent, int width, int height)
{
    HWND child = GetWindow(parent, GW_CHILD);
    RECT area{};
    return child && IsWindowVisible(child) && GetClientRect(child, &area) && area.right - area.left == width &&
           area.bottom - area.top == height;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: clap_editor_win32.exe MODULE\n");
        return 2;
    }
    std::string error;
    const auto module = ClapModule::load(argv[1], error);
    if (!module) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    for (const bool firstGoesFirst : {true, false}) {
        Embedded first = embed(*module, 0);
        Embedded second = embed(*module, 740);
        std::uint32_t width = 0, height = 0;
        first.gui->getSize(&first.instance->table(), &width, &height);
        expect(width == 675 && height == 399, "the editor's size");
        expect(childOfSize(first.parent, 675, 399) && childOfSize(second.parent, 675, 399),
               "a child window of that size in each host window");
        expect(first.instance->timerCount() == 1, "idled by the host's timer");
        idleFor(*first.instance, 200);
        Embedded& going = firstGoesFirst ? first : second;
        Embedded& staying = firstGoesFirst ? second : first;
        going.gui->destroy(&going.instance->table());
        expect(GetWindow(going.parent, GW_CHILD) == nullptr, "destroy takes the window away");
        idleFor(*staying.instance, 100);
        expect(childOfSize(staying.parent, 675, 399), "the other instance's window stays");
        expect(staying.gui->hide(&staying.instance->table()), "hidden");
        expect(staying.gui->show(&staying.instance->table()) && childOfSize(staying.parent, 675, 399),
               "shown again in the same parent");
        staying.instance.reset();  // destroyed with its window open
        going.instance.reset();
        DestroyWindow(first.parent);
        DestroyWindow(second.parent);
    }
    // A host that lends no timer: the editor's own window idles it.
    Embedded lone = embed(*module, 0, {true, false, false});
    expect(lone.instance->timerCount() == 0 && childOfSize(lone.parent, 675, 399), "opened without a host timer");
    idleFor(*lone.instance, 200);
    lone.instance.reset();
    DestroyWindow(lone.parent);
    std::printf("%d failed\n", checkFailures());
    return checkFailures() == 0 ? 0 : 1;
}
