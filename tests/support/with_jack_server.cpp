// vexmora_with_jack_server [--rate HZ] [--frames N] [--realtime] COMMAND [ARGUMENT...]:
// runs the command with a private dummy JACK server of its own, named in
// JACK_DEFAULT_SERVER (and its log's path in VEXMORA_JACK_SERVER_LOG), and
// stops the server afterwards; answers the command's exit code. For tests
// written as scripts and for hosts that take the server from the environment.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "jack_server.h"

int main(int argc, char** argv)
{
    PrivateJackServer::Settings settings;
    int first = 1;
    while (first + 1 < argc) {
        const std::string option = argv[first];
        if (option == "--realtime") {
            settings.realtime = true;
            first += 1;
        } else if (option == "--rate" || option == "--frames") {
            (option == "--rate" ? settings.rate : settings.frames) = static_cast<unsigned>(std::atoi(argv[first + 1]));
            first += 2;
        } else {
            break;
        }
    }
    if (first >= argc || settings.rate == 0 || settings.frames == 0) {
        std::fputs("usage: vexmora_with_jack_server [--rate HZ] [--frames N] [--realtime] COMMAND [ARGUMENT...]\n", stderr);
        return 2;
    }
    PrivateJackServer server;
    if (!server.start(settings)) {
        std::fprintf(stderr, "vexmora_with_jack_server: %s\n", server.error().c_str());
        return 1;
    }
    ::setenv("VEXMORA_JACK_SERVER_LOG", server.logPath().c_str(), 1);
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[first], argv + first);
        std::perror(argv[first]);
        ::_exit(127);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
