// The status line's and the title's words for the states a user meets, and
// the level's fall between two peaks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "standalone/status_line.h"

namespace {

TEST(StatusLine, SaysWhatTheUserMeets)
{
    struct Case {
        StatusSnapshot status;
        const char* line;
        const char* title;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{48000, 256, false, 0.0f, 0.0f, 0, 0.0f}, "48000 Hz, 256 frames  |  not connected  |  in -inf dB  out -inf dB  |  0 xruns, DSP 0 %",
         "Vexmora (48000 Hz, 256 frames, not connected)"},
        {{44100, 64, true, 0.1f, 1.0f, 1, 12.6f}, "44100 Hz, 64 frames  |  connected  |  in -20.0 dB  out 0.0 dB  |  1 xrun, DSP 13 %",
         "Vexmora (44100 Hz, 64 frames, connected, 1 xrun)"},
        // Over full scale, under the floor, and a load the server could not tell.
        {{96000, 1024, true, 2.0f, 1e-6f, 7, nan}, "96000 Hz, 1024 frames  |  connected  |  in 6.0 dB  out -inf dB  |  7 xruns, DSP 0 %",
         "Vexmora (96000 Hz, 1024 frames, connected, 7 xruns)"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(statusLineText(test.status), test.line);
        EXPECT_EQ(windowTitle(test.status), test.title);
    }
}

TEST(StatusLine, ALevelRisesAtOnceAndFallsTwentyDecibelsASecond)
{
    LevelBallistics level;
    EXPECT_FLOAT_EQ(level.follow(0.5f, 0.0), 0.5f);
    EXPECT_NEAR(level.follow(0.0f, 1.0), 0.05f, 1e-6);
    EXPECT_FLOAT_EQ(level.follow(0.8f, 0.016), 0.8f);
    EXPECT_NEAR(level.follow(std::numeric_limits<float>::quiet_NaN(), 0.5), 0.8f / std::sqrt(10.0f), 1e-6);
}

}  // namespace
