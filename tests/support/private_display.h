// A private Xvfb for one test process, started before the first test and
// stopped after the last, with DISPLAY pointing at it (the tools a test
// starts inherit it). Never the display of the session running the tests:
// the tests grab, move the pointer and press keys, which must neither disturb
// a user's desktop nor meet the windows of another test running at the same
// time. Every test program that links vexmora_private_display gets one.
#pragma once

#include <sys/types.h>

#include <string>

#include <gtest/gtest.h>

// One Xvfb server of the test's own, on a free display number; a test that
// needs a server it can stop (to see a client lose it) starts another.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer() { stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N" once it accepts clients; empty when it did not start. screen:
    // WIDTHxHEIGHTxDEPTH.
    std::string start(const char* screen = "1600x1200x24");
    void stop();

private:
    pid_t server = -1;
};

class PrivateDisplay final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    XvfbServer server;
};
