// A private Xvfb for one test process, started before the first test and
// stopped after the last, with DISPLAY pointing at it: our grabs and
// synthetic input never meet another test's windows.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

class VirtualDisplay final : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

private:
    pid_t server = -1;
};
