#include "tests/support/private_display.h"

#include <csignal>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kStartMilliseconds = 15000;

// Registered once for every test program that links this file (an object
// library, so the linker keeps it although nothing refers to it).
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PrivateDisplay);

}  // namespace

std::string XvfbServer::start(const char* screen)
{
    stop();
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "";
    server = ::fork();
    if (server < 0) return "";
    if (server == 0) {
        // A test program that dies (an X error ends it, for one) takes its server along.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(pipeEnds[0]);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        ::dup2(quiet, STDERR_FILENO);
        const std::string fd = std::to_string(pipeEnds[1]);
        // -displayfd: the server picks a free display and writes its number once it accepts clients.
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string number;
    pollfd readable {pipeEnds[0], POLLIN, 0};
    while (::poll(&readable, 1, kStartMilliseconds) > 0) {
        char c = 0;
        if (::read(pipeEnds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(pipeEnds[0]);
    return number.empty() ? "" : ":" + number;
}

void XvfbServer::stop()
{
    if (server <= 0) return;
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    server = -1;
}

void PrivateDisplay::SetUp()
{
    const std::string display = server.start();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    ::setenv("DISPLAY", display.c_str(), 1);
}

void PrivateDisplay::TearDown() { server.stop(); }
