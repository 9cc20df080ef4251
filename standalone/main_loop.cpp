#include "standalone/main_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::chrono::microseconds kHeadlessPeriod(1000000);

}  // namespace

Ending runMainLoop(const WakePipe& wake, EditorWindow* window, const std::function<void()>& onIdle)
{
    using Clock = std::chrono::steady_clock;
    const std::chrono::microseconds period = window ? window->idlePeriod() : kHeadlessPeriod;
    Clock::time_point next = Clock::now() + period;
    for (;;) {
        pollfd sources[2] = {{wake.fd(), POLLIN, 0}, {window ? window->fd() : -1, POLLIN, 0}};
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - Clock::now());
        const int ready = ::poll(sources, window ? 2 : 1, int(std::max<long long>(0, wait.count() + 1)));
        if (ready < 0 && errno != EINTR) return Ending::signal;
        WakeReason reason = WakeReason::signal;
        if (wake.take(reason)) return reason == WakeReason::serverGone ? Ending::serverGone : Ending::signal;
        // The window's events are taken at once; the editor is idled on the beat.
        const bool due = Clock::now() >= next;
        if (window && (due || (sources[1].revents & POLLIN))) {
            if (due) {
                window->idle();
            } else {
                window->takeEvents();
            }
            if (window->closeRequested()) return Ending::windowClosed;
        }
        if (due) {
            onIdle();
            // A late beat is not made up for: the next one is a period from now.
            next += period;
            if (next < Clock::now()) next = Clock::now() + period;
        }
    }
}
