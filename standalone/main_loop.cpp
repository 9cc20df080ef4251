#include "standalone/main_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::chrono::microseconds kHeadlessPeriod(1000000);

Ending endingFor(WakeReason reason)
{
    switch (reason) {
    case WakeReason::serverGone: return Ending::serverGone;
    case WakeReason::terminate: return Ending::terminated;
    case WakeReason::signal: break;
    }
    return Ending::signal;
}

}  // namespace

Ending runMainLoop(const WakePipe& wake, LoopParts& parts)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point next = Clock::now();
    for (;;) {
        EditorWindow* window = parts.window();
        const std::chrono::microseconds period = window ? window->idlePeriod() : kHeadlessPeriod;
        // A window opened since the last beat is idled within its own period.
        next = std::min(next, Clock::now() + period);
        pollfd sources[3] = {
            {wake.fd(), POLLIN, 0}, {parts.messageFd(), POLLIN, 0}, {window ? window->fd() : -1, POLLIN, 0}};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        const int ready = ::poll(sources, 3, int(std::max<long long>(0, wait.count() + 1)));
        if (ready < 0 && errno != EINTR) return Ending::signal;
        WakeReason reason = WakeReason::signal;
        if (wake.take(reason)) return endingFor(reason);
        if (sources[1].revents & POLLIN) parts.takeMessages();
        window = parts.window();
        // The window's events are taken at once; the editor is idled on the beat.
        const bool due = Clock::now() >= next;
        if (window && (due || (sources[2].revents & POLLIN))) {
            if (due) {
                window->idle();
            } else {
                window->takeEvents();
            }
            if (window->closeRequested() && parts.windowClosed()) return Ending::windowClosed;
        }
        if (due) {
            parts.idle();
            // A late beat is not made up for: the next one is a period from now.
            next += period;
            if (next < Clock::now()) next = Clock::now() + period;
        }
    }
}
