// The Windows Vexmora.vst3's editor as a Windows VST 3 host shows it, run
// under Wine: the plug view attached to an HWND of the host's at the normal
// and the double size (the host's content scale), its pixels equal to the
// VST 2 editor's at that size, and opened and closed many times, drawing the
// same after the last time.
// Usage: editor_win32.exe VST2_MODULE VST3_BUNDLE
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "host/lib/editor_window_win32.h"
#include "host/lib/plugin_host.h"
#include "host/lib/plugin_instance.h"
#include "host/lib/vst3_plugin.h"
#include "tests/support/win32_checks.h"
#include "tests/support/win32_editor_checks.h"

using namespace vsthost;
using namespace vst3;

namespace {

constexpr int kRounds = 50;

// The host's frame: resizeView resizes the host's window, then tells the view.
class HostFrame final : public IPlugFrame {
public:
    HWND window = nullptr;
    int resizes = 0;

    tresult VST3_API queryInterface(const TUID iid, void** object) override
    {
        if (!sameUid(iid, IPlugFrame::iid) && !sameUid(iid, FUnknown::iid)) {
            *object = nullptr;
            return kNoInterface;
        }
        *object = this;
        return kResultOk;
    }
    uint32 VST3_API addRef() override { return 1; }
    uint32 VST3_API release() override { return 1; }
    tresult VST3_API resizeView(IPlugView* view, ViewRect* size) override
    {
        ++resizes;
        SetWindowPos(window, nullptr, 0, 0, size->right - size->left, size->bottom - size->top,
                     SWP_NOMOVE | SWP_NOZORDER);
        return view->onSize(size);
    }
};

long differingPixels(const RgbImage& a, const RgbImage& b)
{
    if (a.width != b.width || a.height != b.height) return -1;
    long differing = 0;
    for (std::size_t i = 0; i + 2 < a.pixels.size(); i += 3)
        if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2])
            ++differing;
    return differing;
}

// The scale the editors take for the desktop's (the module shares our C runtime's environment).
void desktopScale(int scale) { _putenv(("VEXMORA_SCALE=" + std::to_string(scale)).c_str()); }

RgbImage vst2Picture(const char* path)
{
    PluginHost host;
    PluginInstance* instance = &loadedVst2(host, path);
    std::string error;
    RgbImage picture;
    if (auto window = Win32EditorWindow::open(*instance, "VST 2", error)) {
        pump(500);
        picture = repainted(window->editorWindow());
    } else {
        std::fprintf(stderr, "cannot open the VST 2 editor: %s\n", error.c_str());
    }
    host.unload(instance);
    return picture;
}

// The host's window, made once and kept, as a host keeps its editor window
// while the editor inside it comes and goes; the view attached to it at the
// scale, null where the view refuses a step.
struct Embedded {
    HostFrame frame;
    IPlugView* view = nullptr;
};

void attach(Vst3Plugin& plugin, Embedded& embedded, int scale)
{
    IPlugView* view = plugin.editController()->createView(kEditor);
    if (!view) return;
    view->setFrame(&embedded.frame);
    auto* scaling = static_cast<IPlugViewContentScaleSupport*>(nullptr);
    if (view->queryInterface(IPlugViewContentScaleSupport::iid.bytes, reinterpret_cast<void**>(&scaling)) ==
        kResultOk) {
        scaling->setContentScaleFactor(float(scale));
        scaling->release();
    }
    ViewRect size{};
    if (view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue || view->getSize(&size) != kResultOk) {
        view->release();
        return;
    }
    const int width = size.right - size.left, height = size.bottom - size.top;
    if (!embedded.frame.window)
        embedded.frame.window = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                                width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetWindowPos(embedded.frame.window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    if (view->attached(embedded.frame.window, kPlatformTypeHWND) != kResultOk) {
        view->setFrame(nullptr);
        view->release();
        return;
    }
    embedded.view = view;
}

// As a host closes an editor: removed, no frame, its last reference.
void close(Embedded& embedded)
{
    if (!embedded.view) return;
    embedded.view->removed();
    embedded.view->setFrame(nullptr);
    embedded.view->release();
    embedded.view = nullptr;
}

HWND viewWindow(const Embedded& embedded) { return GetWindow(embedded.frame.window, GW_CHILD); }

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: editor_win32.exe VST2_MODULE VST3_BUNDLE\n", stderr);
        return 2;
    }
    std::string error;
    auto plugin = Vst3Plugin::load(argv[2], error);
    if (!plugin) {
        std::fprintf(stderr, "cannot load %s: %s\n", argv[2], error.c_str());
        return 1;
    }
    plugin->prepare(44100.0, 512);
    plugin->setActive(true);

    Embedded embedded;
    for (const int scale : {1, 2}) {
        // The VST 2 editor at the desktop's scale; then the desktop says the
        // other one, so that only the host's content scale gives the view its size.
        desktopScale(scale);
        const RgbImage reference = vst2Picture(argv[1]);
        std::printf("scale %d: the VST 2 editor is %d x %d\n", scale, reference.width, reference.height);
        expect(reference.width == 675 * scale && reference.height == 399 * scale && !plain(reference),
               "the VST 2 editor shows the skin at the scale");
        desktopScale(3 - scale);

        attach(*plugin, embedded, scale);
        expect(embedded.view != nullptr, "the view attaches to the host's HWND");
        if (!embedded.view) break;
        ViewRect size{};
        embedded.view->getSize(&size);
        expect(size.right - size.left == 675 * scale && size.bottom - size.top == 399 * scale, "the view's size");
        expect(embedded.view->canResize() == kResultFalse, "not resizable");
        pump(500);
        const RgbImage shown = repainted(viewWindow(embedded));
        const long differing = differingPixels(shown, reference);
        std::printf("pixels compared: %zu, differing: %ld\n", shown.pixels.size() / 3, differing);
        expect(differing == 0, "the view draws the VST 2 editor's pixels");
        const HWND closing = viewWindow(embedded);
        close(embedded);
        expect(!IsWindow(closing) && !viewWindow(embedded), "removed takes the view's window away");

        bool allAttached = true;
        for (int round = 0; round < kRounds; ++round) {
            attach(*plugin, embedded, scale);
            allAttached = allAttached && embedded.view && viewWindow(embedded);
            pump(round % 10 == 0 ? 50 : 0);
            close(embedded);
            allAttached = allAttached && !viewWindow(embedded);
        }
        std::printf("opened and closed %d times\n", kRounds);
        expect(allAttached, "every view attached, made its window and took it away");
        attach(*plugin, embedded, scale);
        expect(embedded.view != nullptr, "the view attaches after the last round");
        if (!embedded.view) break;
        pump(500);
        expect(differingPixels(repainted(viewWindow(embedded)), reference) == 0, "and draws the same pixels");
        close(embedded);
    }
    expect(embedded.frame.resizes == 0, "the views asked for no other size");
    DestroyWindow(embedded.frame.window);
    plugin->setActive(false);
    plugin.reset();
    std::printf("%d failed\n", checkFailures());
    return checkFailures() == 0 ? 0 : 1;
}
