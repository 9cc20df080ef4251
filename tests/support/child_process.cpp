/*
 * Forks a program with its output and errors sent to files, then lets the test signal it and poll
 * for its end. exitCode is the shared state: wait fills it when it reaps the child, and from then
 * on signal and the destructor leave the process id alone, since the system may have given it to
 * another process.
 */
#include "child_process.h"

#include <csignal>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

ChildProcess::ChildProcess(const std::vector<std::string>& words, const std::string& outputPath,
                           const std::string& errorPath, const std::vector<std::string>& environment)
{
    std::vector<char*> arguments;
    for (const std::string& word : words) arguments.push_back(const_cast<char*>(word.c_str()));
    arguments.push_back(nullptr);
    child = ::fork();
    // The parent leaves here with the child's id, or with -1 when fork failed, which the other
    // methods treat as no child.
    if (child != 0) return;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    for (const std::string& setting : environment) {
        // "NAME=" passes setenv an empty value; a setting with neither a leading dash nor an
        // equals sign changes nothing.
        const std::size_t equals = setting.find('=');
        if (setting.starts_with('-'))
            ::unsetenv(setting.c_str() + 1);
        else if (equals != std::string::npos)
            ::setenv(setting.substr(0, equals).c_str(), setting.c_str() + equals + 1, 1);
    }
    const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int errors = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(output, STDOUT_FILENO);
    ::dup2(errors, STDERR_FILENO);
    const int nothing = ::open("/dev/null", O_RDONLY);
    ::dup2(nothing, STDIN_FILENO);
    ::execv(arguments[0], arguments.data());
    ::_exit(127);
}

ChildProcess::~ChildProcess()
{
    if (child <= 0 || exitCode) return;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

void ChildProcess::signal(int number) const
{
    if (child > 0 && !exitCode) ::kill(child, number);
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    if (exitCode || child <= 0) return exitCode;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child) {
            // A child ended by SIGKILL, number 9, gives 137.
            exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return exitCode;
        }
        // Checked after waitpid, so a zero timeout still polls once.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
