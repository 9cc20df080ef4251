// The editor as a VST 3 host shows it: a plug view embedded in the host's
// window (an X11 window id on Linux, an HWND on Windows), 675 x 399 or twice
// that, not resizable. On Linux the host's run loop drives it (a timer and a
// watch on the X connection's descriptor, registered in attached and gone in
// removed); on Windows a timer on the editor's own window does. The view
// keeps the plug-in alive while it lives, and a host that removes or
// releases it inside one of its callbacks finds it whole until the callback
// has returned.
//
// User-interface thread, every call.
#pragma once

#include <atomic>
#include <cstdint>

#include "edge/hosted_editor.h"
#include "platform/vst3/view.h"

class EffectEditor;

namespace vst3plugin {

class HostNews;

class PlugView final : public vst3::IPlugView,
                       public vst3::IPlugViewContentScaleSupport,
                       public vst3::ITimerHandler,
                       public vst3::IEventHandler {
public:
    // owner: the plug-in, held while the view lives; viewLives: the owner's
    // mark, true while this view lives (the one editor has one window);
    // context: the host's initialize context, where some hosts offer their
    // run loop.
    static PlugView* create(vst3::FUnknown& owner, bool& viewLives, EffectEditor& editor, HostNews& news,
                            vst3::FUnknown* context);

    PlugView(const PlugView&) = delete;
    PlugView& operator=(const PlugView&) = delete;

    vst3::tresult VST3_API queryInterface(const vst3::TUID iid, void** object) override;
    vst3::uint32 VST3_API addRef() override;
    vst3::uint32 VST3_API release() override;

    vst3::tresult VST3_API isPlatformTypeSupported(vst3::FIDString type) override;
    vst3::tresult VST3_API attached(void* parent, vst3::FIDString type) override;
    vst3::tresult VST3_API removed() override;
    vst3::tresult VST3_API onWheel(float distance) override;
    vst3::tresult VST3_API onKeyDown(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult VST3_API onKeyUp(vst3::char16 key, vst3::int16 keyCode, vst3::int16 modifiers) override;
    vst3::tresult VST3_API getSize(vst3::ViewRect* size) override;
    vst3::tresult VST3_API onSize(vst3::ViewRect* newSize) override;
    vst3::tresult VST3_API onFocus(vst3::TBool state) override;
    vst3::tresult VST3_API setFrame(vst3::IPlugFrame* frame) override;
    vst3::tresult VST3_API canResize() override;
    vst3::tresult VST3_API checkSizeConstraint(vst3::ViewRect* rect) override;

    // The host's factor (1.0, 2.0, ...) picks the normal or the double size.
    vst3::tresult VST3_API setContentScaleFactor(ScaleFactor factor) override;

    void VST3_API onTimer() override;
    void VST3_API onFDIsSet(int fd) override;

    // The timer's period, on the host's run loop or on the window.
    static constexpr unsigned kTimerMilliseconds = 20;

private:
    PlugView(vst3::FUnknown& owner, bool& viewLives, EffectEditor& editor, HostNews& news, vst3::FUnknown* context);
    ~PlugView();

    int scale();
    vst3::ViewRect rect();
    bool startDriving();
    void stopDriving();
    void tick();

    std::atomic<vst3::uint32> references{1};
    vst3::FUnknown& owner;
    bool& lives;
    EffectEditor& effectEditor;
    HostNews& news;
    vst3::FUnknown* hostContext;
    HostedEditor hosted;
    vst3::IPlugFrame* frame = nullptr;  // the host's, not held: it outlives its views
    vst3::IRunLoop* runLoop = nullptr;  // held from attached to removed
    void* parentWindow = nullptr;
    int chosenScale = 0;                // 0 until the host or the desktop names one
    bool watchingFd = false;
    std::uintptr_t timerWindow = 0;     // Windows: the window our timer hangs on
};

}  // namespace vst3plugin
