/*
 * Forks a jackd child under a fresh name and polls until a probe client can open on it, which is
 * the proof that it is ready. The child's pid is the state the methods share: above zero while
 * there is a server to stop, -1 before start(), after stop() and once the child was found dead.
 * The log file outlives the server, so a failed start can still quote it.
 */
#include "jack_server.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <jack/jack.h>

namespace {

constexpr auto kStartPatience = std::chrono::seconds(10);
constexpr auto kPoll = std::chrono::milliseconds(20);

void quiet(const char*) {}

// A name no other test, run or user has: the prefix, this process and a count.
std::string freshName()
{
    static std::atomic<int> count{0};
    return "vexmora-jack-test-" + std::to_string(::getpid()) + "-" + std::to_string(count.fetch_add(1));
}

// Whether a client can be opened on the named server right now.
bool acceptsClients(const std::string& name)
{
    // JackNoStartServer keeps the probe from launching a server itself while the named one is not
    // up yet. The name argument is read only because JackServerName is set.
    jack_status_t status {};
    jack_client_t* client =
        jack_client_open("vexmora-probe", JackOptions(JackNoStartServer | JackServerName), &status, name.c_str());
    if (!client) return false;
    jack_client_close(client);
    return true;
}

}  // namespace

bool PrivateJackServer::start(Settings settings)
{
    stop();
    serverName = freshName();
    logFile = (std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp")) + "/" + serverName + ".log";
    const std::string rate = std::to_string(settings.rate);
    const std::string frames = std::to_string(settings.frames);
    server = ::fork();
    if (server < 0) {
        failure = "cannot fork for jackd";
        return false;
    }
    if (server == 0) {
        // A test that dies takes its server along.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        // execlp returns only when jackd cannot be run. The child then leaves by _exit, without
        // the exit handlers it inherited, and start() finds it ended.
        const char* scheduling = settings.realtime ? "--realtime" : "--no-realtime";
        ::execlp("jackd", "jackd", scheduling, "-n", serverName.c_str(), "-d", "dummy", "-r", rate.c_str(), "-p",
                 frames.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The probe's own complaints while the server comes up are expected.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
    while (!acceptsClients(serverName)) {
        int status = 0;
        // Checked before the deadline, so a jackd that dies is reported at once. The call also
        // reaps the child; its pid may be reused, so it is forgotten.
        if (::waitpid(server, &status, WNOHANG) == server) {
            server = -1;
            failure = "jackd ended at start: " + log();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            failure = "jackd did not accept clients within ten seconds: " + log();
            stop();
            return false;
        }
        std::this_thread::sleep_for(kPoll);
    }
    ::setenv("JACK_DEFAULT_SERVER", serverName.c_str(), 1);
    return true;
}

PrivateJackServer::~PrivateJackServer()
{
    stop();
    if (!logFile.empty()) std::remove(logFile.c_str());
}

void PrivateJackServer::stop()
{
    // kill() with 0 or -1 would signal the whole process group or every process it may reach.
    if (server <= 0) return;
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    server = -1;
}

std::string PrivateJackServer::log() const
{
    std::ifstream in(logFile);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
