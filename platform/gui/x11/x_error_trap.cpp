#include "platform/gui/x11/x_error_trap.h"

#include <atomic>

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);

// The innermost trap of this thread. Xlib calls the handler on the thread
// that reads the failing connection, so the traps of the thread at hand tell
// whether the error is ours.
thread_local XErrorTrap* innermostTrap = nullptr;

// The handler that was installed before the outermost trap: a host thread
// reading its own connection while a trap is set gets its errors handled as
// before.
std::atomic<ErrorHandler> handlerBeforeTraps {nullptr};

}  // namespace

XErrorTrap::XErrorTrap(const XlibFunctions& x, Display* display)
    : x(x), display(display), outer(innermostTrap), previousHandler(x.XSetErrorHandler(&XErrorTrap::handle))
{
    if (!outer) handlerBeforeTraps.store(previousHandler, std::memory_order_relaxed);
    innermostTrap = this;
}

XErrorTrap::~XErrorTrap()
{
    innermostTrap = outer;
    x.XSetErrorHandler(previousHandler);
}

int XErrorTrap::handle(Display* display, XErrorEvent* error)
{
    for (XErrorTrap* trap = innermostTrap; trap; trap = trap->outer) {
        if (trap->display == display) {
            trap->caught = true;
            return 0;
        }
    }
    const ErrorHandler previous = handlerBeforeTraps.load(std::memory_order_relaxed);
    return previous && previous != &XErrorTrap::handle ? previous(display, error) : 0;
}
