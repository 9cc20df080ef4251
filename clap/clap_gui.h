// The editor embedded in the host's window, as the gui extension asks: X11
// on Linux, Win32 on Windows, never floating, 675 x 399 or twice that after
// set_scale(2), not resizable. The window is made and mapped in setParent,
// since some hosts never call show (hide closes it, show opens it again); on Linux it is idled by the host's timer
// and by the X connection's file descriptor, either of which a host may lack
// (on Windows, without a host timer, by a timer of its own window).
//
// Main thread, every call.
#pragma once

#include <cstdint>

#include "edge/hosted_editor.h"
#include "platform/clap/clap_extensions.h"

class EffectEditor;

namespace clapedge {

class ClapEffect;

class ClapGui {
public:
    // editor may be null: then no window is ever made.
    ClapGui(ClapEffect& owner, EffectEditor* editor) : owner(owner), editor(editor), view(editor) {}
    ~ClapGui() { destroy(); }

    ClapGui(const ClapGui&) = delete;
    ClapGui& operator=(const ClapGui&) = delete;

    static bool isApiSupported(const char* api, bool floating);
    static const char* preferredApi();

    bool create(const char* api, bool floating);
    void destroy();
    bool setScale(double factor);
    bool getSize(std::uint32_t& width, std::uint32_t& height);
    bool adjustSize(std::uint32_t& width, std::uint32_t& height);
    bool setSize(std::uint32_t width, std::uint32_t height);
    bool setParent(const clap::Window& window);
    bool show();
    bool hide();
    void onTimer(clap::Id timer);
    void onFd(int fd, std::uint32_t flags);

private:
    bool openInHostWindow();
    void watch();
    void watchFd();
    void unwatch();

    ClapEffect& owner;
    EffectEditor* editor;
    HostedEditor view;
    bool created = false;
    void* hostWindow = nullptr;  // the parent set_parent named
    int scale = 1;
    clap::Id timer = clap::kInvalidId;
    int watchedFd = -1;
};

}  // namespace clapedge
