// A program a test starts and watches as a user's shell would: its output
// and errors in files, signals sent by its process id, and its end awaited
// with a deadline, so a hung program fails the test instead of stalling it.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class ChildProcess {
public:
    // words[0] is the program; environment holds "NAME=VALUE" settings added
    // to this process's own ("NAME=" empties one, "-NAME" removes it).
    ChildProcess(const std::vector<std::string>& words, const std::string& outputPath, const std::string& errorPath,
                 const std::vector<std::string>& environment = {});
    // Kills and reaps a child still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return child; }
    void signal(int number) const;
    // The exit code (128 + the signal's number when a signal ended it), or
    // nothing when it still runs after timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    bool finished() const { return exitCode.has_value(); }

private:
    pid_t child = -1;
    std::optional<int> exitCode;
};
