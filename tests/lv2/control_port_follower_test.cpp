// Control ports are taken when they change, and recorded without being taken
// right after a state restore.
#include <cmath>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lv2/control_port_follower.h"

using namespace lv2bundle;

namespace {

class Follower : public ::testing::Test {
protected:
    Follower()
    {
        for (std::uint32_t port = 0; port < kControlPortCount; ++port) {
            values[port] = defaults[port];
            ports[port] = &values[port];
        }
    }

    // The (port, value) pairs one run takes.
    std::vector<std::pair<std::uint32_t, float>> run()
    {
        std::vector<std::pair<std::uint32_t, float>> taken;
        follower.follow(ports, [&](std::uint32_t port, float value) { taken.emplace_back(port, value); });
        return taken;
    }

    float defaults[kControlPortCount] = {0.3f, 0.1f, 0.4f, 0.9f, 0.1f, 0.4f, 0.4f, 0.4f, 0.1f, 0.1f, 0.0f, 1.0f};
    float values[kControlPortCount];
    const float* ports[kControlPortCount];
    ControlPortFollower follower{defaults};
};

using Taken = std::vector<std::pair<std::uint32_t, float>>;

TEST_F(Follower, TakesAPortOnlyWhenItsValueChanges)
{
    EXPECT_EQ(run(), Taken{});  // the defaults are what the effect starts with
    values[3] = 0.75f;
    values[11] = 0.0f;
    EXPECT_EQ(run(), (Taken{{3, 0.75f}, {11, 0.0f}}));
    // The effect may have moved parameter 3 meanwhile (MIDI): the stale port
    // value is not taken again.
    EXPECT_EQ(run(), Taken{});
    values[3] = 0.0f;
    EXPECT_EQ(run(), (Taken{{3, 0.0f}}));
}

TEST_F(Follower, AfterARestoreRecordsTheNextValuesWithoutTakingThem)
{
    follower.adoptNext();
    values[0] = 0.5f;  // a host writing its own port values after restoring
    EXPECT_EQ(run(), Taken{});
    EXPECT_EQ(run(), Taken{});
    values[0] = 0.25f;  // a later change is the user's again
    EXPECT_EQ(run(), (Taken{{0, 0.25f}}));
}

TEST_F(Follower, TakesANanOnceAndSkipsPortsNotConnected)
{
    values[2] = std::nanf("");
    ports[5] = nullptr;
    const Taken taken = run();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].first, 2u);
    EXPECT_TRUE(std::isnan(taken[0].second));
    EXPECT_EQ(run(), Taken{});
}

}  // namespace
