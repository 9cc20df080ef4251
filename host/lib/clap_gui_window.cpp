/*
 * Builds the editor window in stages and then drives it from idle(). open() connects to the
 * display and constructs the object; openGui() takes the steps that depend on the plug-in, each
 * failure leaving its reason in error. A failure there drops the half-built object, whose
 * destructor undoes what was reached. The audio buffers come last, so idle() needs an openGui()
 * that succeeded.
 */
#include "host/lib/clap_gui_window.h"

#include <algorithm>

namespace vsthost {

namespace {

constexpr std::uint32_t kIdleBlock = 512;

}  // namespace

std::unique_ptr<ClapGuiWindow> ClapGuiWindow::open(ClapPlugin& plugin, const std::string& title, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    // From here the object owns the display connection, so a failed openGui() closes it through
    // the destructor.
    std::unique_ptr<ClapGuiWindow> window(new ClapGuiWindow(plugin, display));
    if (!window->openGui(title, error)) return nullptr;
    return window;
}

bool ClapGuiWindow::openGui(const std::string& title, std::string& error)
{
    ClapInstance& instance = plugin.instance();
    const clap::Plugin* table = &instance.table();
    gui = instance.extension<clap::PluginGui>(clap::kExtGui);
    if (!gui || !gui->isApiSupported || !gui->isApiSupported(table, clap::kWindowApiX11, false)) {
        error = "the plug-in has no editor to embed in an X11 window";
        return false;
    }
    if (!gui->create(table, clap::kWindowApiX11, false)) {
        error = "the plug-in's editor was not created";
        return false;
    }
    // Set only after create() succeeds, so the destructor calls destroy() even when a later step
    // here fails.
    created = true;
    std::uint32_t width = 0, height = 0;
    if (!gui->getSize(table, &width, &height) || width == 0 || height == 0 ||
        width > static_cast<std::uint32_t>(kLargestEditorSide) || height > static_cast<std::uint32_t>(kLargestEditorSide)) {
        error = "the plug-in's editor gave no usable size";
        return false;
    }
    editorSize = {static_cast<int>(width), static_cast<int>(height)};
    frame = TopLevelWindow::open(editorSize.width, editorSize.height, title.c_str());
    if (!frame) {
        error = "cannot open a window on the X display";
        return false;
    }
    clap::Window parent{};
    parent.api = clap::kWindowApiX11;
    parent.x11 = frame->nativeWindow();
    if (!gui->setParent(table, &parent)) {
        error = "the plug-in's editor did not open in our window";
        return false;
    }
    gui->show(table);
    XSync(display, False);

    // As many channels as the plug-in's blocks carry.
    const auto count = static_cast<std::size_t>(plugin.inputCount());
    channels.assign(count + static_cast<std::size_t>(plugin.outputCount()), std::vector<float>(kIdleBlock, 0.0f));
    // With two inputs and two outputs, channels 0 and 1 go to inputs, 2 and 3 to outputs. The
    // stored pointers hold only while channels is not resized.
    for (std::size_t c = 0; c < channels.size(); ++c) (c < count ? inputs : outputs).push_back(channels[c].data());
    return true;
}

ClapGuiWindow::~ClapGuiWindow()
{
    // The editor goes while its parent window still exists; frame may be null here after an early
    // failure.
    if (created) gui->destroy(&plugin.instance().table());
    frame.reset();
    XCloseDisplay(display);
}

void ClapGuiWindow::idle()
{
    ClapInstance& instance = plugin.instance();
    instance.idle();
    if (instance.isActive()) {
        for (std::size_t c = 0; c < inputs.size(); ++c) std::fill_n(inputs[c], kIdleBlock, 0.0f);
        plugin.processReplacing(inputs.data(), outputs.data(), kIdleBlock);
    } else {
        instance.flush({});
    }
    // Latches: once set, closing stays true.
    if (frame->closeRequested()) closing = true;
}

}  // namespace vsthost
