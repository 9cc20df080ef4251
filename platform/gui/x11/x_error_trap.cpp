#include "platform/gui/x11/x_error_trap.h"

#include <atomic>
#include <mutex>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using LossHandler = int (*)(Display*);

// The innermost trap of this thread. Xlib calls the handlers on the thread
// that reads the failing connection, so the traps of the thread at hand tell
// whether the connection is ours.
thread_local XErrorTrap* innermostTrap = nullptr;

// Traps open on every thread (editors on several user-interface threads);
// the handlers are swapped only when the first opens and the last closes.
std::mutex swapping;
int openTraps = 0;  // guarded by swapping

// The host's handlers, which get every error that is not ours. Read by the
// handlers on any thread.
std::atomic<ErrorHandler> hostErrorHandler {nullptr};
std::atomic<LossHandler> hostLossHandler {nullptr};

// Installs ours and keeps the one it replaced, unless that is ours already.
template <typename Handler>
void install(Handler (*set)(Handler), Handler ours, std::atomic<Handler>& host)
{
    const Handler previous = set(ours);
    if (previous != ours) host.store(previous, std::memory_order_relaxed);
}

// Puts the host's back, unless the host has installed another since.
template <typename Handler>
void restore(Handler (*set)(Handler), Handler ours, const std::atomic<Handler>& host)
{
    const Handler current = set(host.load(std::memory_order_relaxed));
    if (current != ours) set(current);
}

}  // namespace

XErrorTrap::XErrorTrap(const XlibFunctions& x, Display* display) : x(x), display(display), outer(innermostTrap)
{
    {
        std::lock_guard<std::mutex> lock(swapping);
        install(x.XSetErrorHandler, &XErrorTrap::handle, hostErrorHandler);
        install(x.XSetIOErrorHandler, &XErrorTrap::handleLoss, hostLossHandler);
        ++openTraps;
    }
    innermostTrap = this;
}

XErrorTrap::~XErrorTrap()
{
    innermostTrap = outer;
    std::lock_guard<std::mutex> lock(swapping);
    if (--openTraps > 0) return;
    restore(x.XSetErrorHandler, &XErrorTrap::handle, hostErrorHandler);
    restore(x.XSetIOErrorHandler, &XErrorTrap::handleLoss, hostLossHandler);
}

XErrorTrap* XErrorTrap::trapFor(Display* display)
{
    for (XErrorTrap* trap = innermostTrap; trap; trap = trap->outer)
        if (trap->display == display) return trap;
    return nullptr;
}

int XErrorTrap::handle(Display* display, XErrorEvent* error)
{
    if (XErrorTrap* trap = trapFor(display)) {
        trap->caught = true;
        return 0;
    }
    const ErrorHandler host = hostErrorHandler.load(std::memory_order_relaxed);
    return host && host != &XErrorTrap::handle ? host(display, error) : 0;
}

int XErrorTrap::handleLoss(Display* display)
{
    if (trapFor(display)) return 0;
    const LossHandler host = hostLossHandler.load(std::memory_order_relaxed);
    return host && host != &XErrorTrap::handleLoss ? host(display) : 0;
}
