#include "clap/clap_gui.h"

#include <cstring>

#include "clap/clap_effect.h"
#include "editor/effect_editor.h"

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
    return true;
}

void ClapGui::destroy()
{
    if (!created) return;
    unwatch();
    editor->close();
    created = false;
}

// Only the scale the editor draws at: its pictures come at one size or twice it.
bool ClapGui::setScale(double scale) { return created && scale == static_cast<double>(editor->getScale()); }

bool ClapGui::getSize(std::uint32_t& width, std::uint32_t& height)
{
    if (!created) return false;
    const CRect size = editor->size();
    width = static_cast<std::uint32_t>(size.width());
    height = static_cast<std::uint32_t>(size.height());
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
    editor->close();
    if (!editor->open(parent)) {
        owner.warn("Vexmora: the editor window could not be opened");
        return false;
    }
    watch();
    return true;
}

// The window shows from setParent on.
bool ClapGui::show() { return created && !editor->isClosed(); }
bool ClapGui::hide() { return created; }

void ClapGui::onTimer(clap::Id id)
{
    if (id == timer && timer != clap::kInvalidId) editor->idle();
}

void ClapGui::onFd(int fd, std::uint32_t)
{
    if (fd == watchedFd && watchedFd >= 0) editor->idle();
}

void ClapGui::watch()
{
    const clap::HostTimerSupport* timers = owner.hostTimers();
    if (timer == clap::kInvalidId && timers && timers->registerTimer) {
        clap::Id id = clap::kInvalidId;
        if (timers->registerTimer(owner.host(), kIdlePeriodMs, &id)) timer = id;
    }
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
