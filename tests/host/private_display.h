// A private virtual X display (Xvfb) for the editor tests, started for this
// test program and stopped when it ends, and set as DISPLAY for the tools
// the tests start. Never the display of the session running the tests: the
// tests move the pointer and press keys, which must neither disturb a user's
// desktop nor meet the pointer of another test running at the same time.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

class PrivateDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        // Xvfb writes its display number to the descriptor once it accepts connections.
        const std::string descriptor = std::to_string(pipeEnds[1]);
        const char* const arguments[] = {"Xvfb",        "-displayfd", descriptor.c_str(), "-screen", "0",
                                         "1280x1024x24", "-nolisten", "tcp",              nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int failed =
            posix_spawnp(&server, "Xvfb", &actions, nullptr, const_cast<char* const*>(arguments), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        std::string number;
        char c = 0;
        while (!failed && read(pipeEnds[0], &c, 1) == 1 && c != '\n') number += c;
        close(pipeEnds[0]);
        if (failed) server = 0;
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void TearDown() override
    {
        if (server <= 0) return;
        kill(server, SIGTERM);
        waitpid(server, nullptr, 0);
    }

private:
    pid_t server = 0;
};
