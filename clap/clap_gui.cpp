#include "clap/clap_gui.h"

#include <cstring>

#include "clap/clap_effect.h"

namespace clapedge {

namespace {

#if defined(_WIN32)
constexpr const char* kNativeApi = clap::kWindowApiWin32;
#else
constexpr const char* kNativeApi = clap::kWindowApiX11;
#endif

// The editor's idle rate: its drags and menus follow the pointer at it.
constexpr std::uint32_t kIdlePeriodMs = 30;

}  // namespace

bool ClapGui::isApiSupported(const char* api, bool floating)
{
    return !floating && api && std::strcmp(api, kNativeApi) == 0;
}

const char* ClapGui::preferredApi() { return kNativeApi; }

bool ClapGui::create(const char* api, bool floating)
{
    if (created || !editor || !isApiSupported(api, floating)) return false;
    created = true;
    scale = HostedEditor::preferredScale();
    return true;
}

void ClapGui::destroy()
{
    if (!created) return;
    unwatch();
    view.close();
    hostWindow = nullptr;
    created = false;
}

// Our pictures come at one size and at twice it: the nearest of the two. A
// window already open opens again at the new size.
bool ClapGui::setScale(double factor)
{
    if (!created) return false;
    const int chosen = HostedEditor::scaleFor(factor);
    if (view.size(chosen).width == 0) return false;
    scale = chosen;
    return true;
}

bool ClapGui::getSize(std::uint32_t& width, std::uint32_t& height)
{
    if (!created) return false;
    const HostedEditor::Size size = view.size(scale);
    if (size.width <= 0 || size.height <= 0) return false;
    width = static_cast<std::uint32_t>(size.width);
    height = static_cast<std::uint32_t>(size.height);
    return true;
}

// Not resizable: every size asked for becomes the editor's own.
bool ClapGui::adjustSize(std::uint32_t& width, std::uint32_t& height) { return getSize(width, height); }

bool ClapGui::setSize(std::uint32_t width, std::uint32_t height)
{
    std::uint32_t ownWidth = 0;
    std::uint32_t ownHeight = 0;
    return getSize(ownWidth, ownHeight) && width == ownWidth && height == ownHeight;
}

bool ClapGui::setParent(const clap::Window& window)
{
    if (!created || !window.api || std::strcmp(window.api, kNativeApi) != 0) return false;
#if defined(_WIN32)
    void* parent = window.win32;
#else
    void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.x11));
#endif
    if (!parent) return false;
    hostWindow = parent;
    return openInHostWindow();
}

bool ClapGui::openInHostWindow()
{
    unwatch();
    if (!view.open(hostWindow, scale)) {
        owner.warn("Vexmora: the editor window could not be opened in the host's window");
        return false;
    }
    watch();
    return true;
}

// The window shows from setParent on; hidden, it is closed, and show opens
// it again in the same parent.
bool ClapGui::show() { return created && (view.isOpen() || (hostWindow && openInHostWindow())); }

bool ClapGui::hide()
{
    if (!created) return false;
    unwatch();
    view.close();
    return true;
}

void ClapGui::onTimer(clap::Id id)
{
    if (id != timer || timer == clap::kInvalidId) return;
    view.onTimer();
    // The view may have been destroyed from inside; a lost X server ends the watch.
    if (created && watchedFd >= 0 && view.connectionFd() != watchedFd) watchFd();
}

void ClapGui::onFd(int fd, std::uint32_t)
{
    if (fd != watchedFd || watchedFd < 0) return;
    view.onFdReady();
    if (created && watchedFd >= 0 && view.connectionFd() != watchedFd) watchFd();
}

void ClapGui::watch()
{
    const clap::HostTimerSupport* timers = owner.hostTimers();
    if (timer == clap::kInvalidId && timers && timers->registerTimer) {
        clap::Id id = clap::kInvalidId;
        if (timers->registerTimer(owner.host(), kIdlePeriodMs, &id)) timer = id;
    }
    watchFd();
    // A Windows host that lends no timer: the window's own message loop idles it.
    if (timer == clap::kInvalidId) view.idleOnWindowTimer(kIdlePeriodMs);
}

// The X connection's descriptor as it is now: watched while there is one.
void ClapGui::watchFd()
{
    const clap::HostPosixFdSupport* fds = owner.hostFds();
    const int fd = view.connectionFd();
    if (fd == watchedFd || !fds) return;
    if (watchedFd >= 0 && fds->unregisterFd) fds->unregisterFd(owner.host(), watchedFd);
    watchedFd = -1;
    if (fd >= 0 && fds->registerFd && fds->registerFd(owner.host(), fd, clap::kFdRead | clap::kFdError)) watchedFd = fd;
}

void ClapGui::unwatch()
{
    const clap::HostTimerSupport* timers = owner.hostTimers();
    if (timer != clap::kInvalidId && timers && timers->unregisterTimer) timers->unregisterTimer(owner.host(), timer);
    timer = clap::kInvalidId;
    const clap::HostPosixFdSupport* fds = owner.hostFds();
    if (watchedFd >= 0 && fds && fds->unregisterFd) fds->unregisterFd(owner.host(), watchedFd);
    watchedFd = -1;
}

}  // namespace clapedge
