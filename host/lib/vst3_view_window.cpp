/*
 * Embeds a plug-in's view in an X window and keeps it running. open connects to the X server and
 * attach builds the editor step by step; when a step fails, the destructor undoes those already
 * taken. From then on idle drives everything: handlers, one short block of processing, window
 * events. Resize requests come back through plugFrame into the callback set in attach, which keeps
 * editorSize and the X window in step.
 */
#include "host/lib/vst3_view_window.h"

#include <algorithm>
#include <stdexcept>

namespace vsthost {

using namespace vst3;

namespace {
constexpr VstInt32 kIdleBlock = 64;
constexpr int kLongestSide = 16384;
}  // namespace

Vst3ViewWindow::Vst3ViewWindow(Vst3Plugin& plugin, Display* display) : plugin(plugin), display(display) {}

std::unique_ptr<Vst3ViewWindow> Vst3ViewWindow::open(Vst3Plugin& plugin, const std::string& title, std::string& error)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return nullptr;
    }
    std::unique_ptr<Vst3ViewWindow> window(new Vst3ViewWindow(plugin, display));
    if (!window->attach(title, error)) return nullptr;
    return window;
}

bool Vst3ViewWindow::attach(const std::string& title, std::string& error)
{
    view = plugin.editController()->createView(kEditor);
    if (!view) {
        error = "the plug-in has no editor (createView answered null)";
        return false;
    }
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultOk) {
        error = "the plug-in's editor cannot be embedded in an X11 window";
        return false;
    }
    // As hosts do: the frame first, then the size, then the parent.
    plugFrame.resize = [this](int width, int height) {
        editorSize = EditorSize{width, height};
        fixWindowSize(display, frame.window, editorSize);
        XResizeWindow(display, frame.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
        // Xlib buffers requests; the flush sends the resize before PlugFrame::resizeView goes on
        // to call onSize.
        XFlush(display);
        return true;
    };
    view->setFrame(&plugFrame);
    ViewRect rect{};
    if (view->getSize(&rect) == kResultOk) {
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        // A missing, empty or oversized answer leaves editorSize at its initial 1 by 1, to be
        // corrected after attaching.
        if (width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide) editorSize = {width, height};
    }
    frame = makeFrameWindow(display, editorSize, title);
    fixWindowSize(display, frame.window, editorSize);
    showFrameWindow(display, frame.window);
    // The pointer argument carries the window's number itself, not the address of a variable that
    // holds it.
    if (view->attached(reinterpret_cast<void*>(frame.window), kPlatformTypeX11EmbedWindowID) != kResultOk) {
        error = "the plug-in's editor refused to attach to the window";
        return false;
    }
    // The destructor calls removed only when this is set, so a view that refused is just released.
    attached = true;
    // A size known only once attached.
    if (view->getSize(&rect) == kResultOk) {
        const int width = rect.right - rect.left, height = rect.bottom - rect.top;
        if (width > 0 && height > 0 && width <= kLongestSide && height <= kLongestSide &&
            (width != editorSize.width || height != editorSize.height))
            plugFrame.resize(width, height);
    }
    XSync(display, False);

    const auto channels = static_cast<std::size_t>(plugin.inputCount() + plugin.outputCount());
    buffers.assign(channels, std::vector<float>(kIdleBlock, 0.0f));
    // These pointers hold only while buffers is not resized. Inputs come first: with 2 inputs and
    // 2 outputs, buffers 0 and 1 are read and 2 and 3 written.
    for (VstInt32 c = 0; c < plugin.inputCount(); ++c) inputs.push_back(buffers[static_cast<std::size_t>(c)].data());
    for (VstInt32 c = 0; c < plugin.outputCount(); ++c)
        outputs.push_back(buffers[static_cast<std::size_t>(plugin.inputCount() + c)].data());
    return true;
}

Vst3ViewWindow::~Vst3ViewWindow()
{
    // loop and plugFrame are members and outlive this body, so the view can still reach them, to
    // unregister its timers for example.
    if (view) {
        if (attached) view->removed();
        view->setFrame(nullptr);
        view->release();
    }
    if (frame.window) XDestroyWindow(display, frame.window);
    XCloseDisplay(display);
}

void Vst3ViewWindow::idle()
{
    loop.runOnce();
    for (std::size_t c = 0; c < static_cast<std::size_t>(plugin.inputCount()); ++c)
        std::fill(buffers[c].begin(), buffers[c].end(), 0.0f);
    // Stands in for an empty channel list, so that the plug-in gets the address of a null pointer
    // instead of a null array.
    static float* none = nullptr;
    // The blocks only carry the editor's edits; one the plug-in fails stops them, not the editor.
    if (!processFailed) {
        try {
            // 64 frames, or fewer when the plug-in takes less: a maxFrames of 32 gives 32.
            plugin.processReplacing(inputs.empty() ? &none : inputs.data(), outputs.empty() ? &none : outputs.data(),
                                    std::min(kIdleBlock, plugin.maxFrames()));
        } catch (const std::runtime_error&) {
            processFailed = true;
        }
    }
    if (takeWindowEvents(display, frame)) closing = true;
}

}  // namespace vsthost
