/*
 * Passes wake reasons as single bytes through a non-blocking pipe, from other threads or signal
 * handlers to the loop that polls it. Signals reach it only after catchTerminationSignals has
 * published the write end in signalWriteEnd.
 */
#include "standalone/wake_pipe.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The pipe the signal handler writes to; a handler can reach nothing else.
std::atomic<int> signalWriteEnd{-1};

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onTerminationSignal(int number)
{
    // The write may change errno under the code that was interrupted.
    const int saved = errno;
    const char byte = static_cast<char>(number == SIGTERM ? WakeReason::terminate : WakeReason::signal);
    const int fd = signalWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    errno = saved;
}

}  // namespace

WakePipe::WakePipe()
{
    int ends[2];
    if (::pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0) return;
    readEnd = ends[0];
    writeEnd = ends[1];
}

WakePipe::~WakePipe()
{
    int expected = writeEnd;
    // Withdrawn before the close, so that the handler finds no closed descriptor; another pipe
    // registered since stays.
    signalWriteEnd.compare_exchange_strong(expected, -1);
    if (readEnd >= 0) ::close(readEnd);
    if (writeEnd >= 0) ::close(writeEnd);
}

void WakePipe::notify(WakeReason reason) const
{
    const char byte = static_cast<char>(reason);
    if (writeEnd >= 0) [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
}

bool WakePipe::take(WakeReason& reason) const
{
    bool woken = false;
    char bytes[64];
    ssize_t got = 0;
    // Reads until the pipe is empty, which ends the loop with EAGAIN; an interrupted read is tried
    // again.
    while ((got = ::read(readEnd, bytes, sizeof bytes)) > 0 || (got < 0 && errno == EINTR)) {
        for (ssize_t i = 0; i < got; ++i) {
            const auto next = static_cast<WakeReason>(bytes[i]);
            // The first byte replaces whatever the caller passed in; later ones must outrank it,
            // so 's', 't', 's' gives terminate.
            if (!woken || next == WakeReason::serverGone ||
                (next == WakeReason::terminate && reason != WakeReason::serverGone))
                reason = next;
            woken = true;
        }
    }
    return woken;
}

void WakePipe::catchTerminationSignals() const
{
    // Stored before the handlers are installed, so the first signal already finds the pipe.
    signalWriteEnd.store(writeEnd, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kEndingSignals) ::sigaction(number, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
}
