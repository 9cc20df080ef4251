// A private Xvfb for one test process, started before the first test and
// stopped after the last, with DISPLAY pointing at it (the tools a test
// starts inherit it). Never the display of the session running the tests:
// the tests grab, move the pointer and press keys, which must neither disturb
// a user's desktop nor meet the windows of another test running at the same
// time. Every test program that links vexmora_private_display gets one.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

class PrivateDisplay final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    pid_t server = -1;
};
