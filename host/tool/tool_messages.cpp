/*
 * Prints warnings and notes unless quiet is set, and looks after the standard streams at both ends
 * of the run. guardStandardStreams belongs before any file is opened, standardOutputComplete after
 * the last output.
 */
#include "host/tool/tool_messages.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#if !defined(_WIN32)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace vsthost::tool {

namespace {
// Relaxed order is enough, as the flag publishes no other data.
std::atomic<bool> quiet{false};
}  // namespace

void setQuiet(bool on) { quiet.store(on, std::memory_order_relaxed); }
bool isQuiet() { return quiet.load(std::memory_order_relaxed); }

void warn(const std::string& text)
{
    if (!isQuiet()) std::fprintf(stderr, "vexmora-host: warning: %s\n", text.c_str());
}

void note(const std::string& text)
{
    if (!isQuiet()) std::fprintf(stderr, "vexmora-host: %s\n", text.c_str());
}

void guardStandardStreams()
{
#if !defined(_WIN32)
    // Ascending order matters: new descriptors take the lowest free number, so the lower streams
    // are already filled.
    for (int stream = 0; stream <= 2; ++stream) {
        if (::fcntl(stream, F_GETFD) != -1) continue;
        int ends[2] = {-1, -1};
        if (stream == 1 && ::pipe(ends) == 0) {
            ::close(ends[0]);
            // With only stream 1 closed, the pipe gets 1 and 3; closing 1 frees it for the write
            // end.
            if (ends[1] != stream) {
                ::dup2(ends[1], stream);
                ::close(ends[1]);
            }
            continue;
        }
        const int empty = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
        if (empty >= 0 && empty != stream) {
            ::dup2(empty, stream);
            ::close(empty);
        }
    }
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

bool standardOutputComplete(std::string& error)
{
    // Cleared so that an older error is not reported as the cause.
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    error = std::string("cannot write to standard output: ") + (errno ? std::strerror(errno) : "write error");
    return false;
}

}  // namespace vsthost::tool
