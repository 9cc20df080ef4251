// The delay line, the one-pole smoother and the phase arithmetic, each at
// the edges where a slip would show.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/delay_line.h"
#include "engine/one_pole_smoother.h"
#include "engine/phase_math.h"

namespace {

// Feeds each block simple inputs and compares the result with a small model written in the test.
// The delay line gets a rising count, so an output tells directly which call it came from; the
// smoother gets steps, whose recursion can be written out by hand. Where the result must not
// change at all, the bits are compared, and tolerances appear where the model itself is an
// approximation. This constant is the longest delay in samples that the tested line accepts.
constexpr std::int32_t kEngineMaximum = 96000;

// A fresh 96000-sample line fed 1, 2, 3, ...: after callsBefore calls it is
// set to the delay, and the outputs of the next calls are kept.
std::vector<float> afterDelay(float delay, int calls, int callsBefore = 0)
{
    DelayLine line(0.0f, kEngineMaximum);
    for (int i = 1; i <= callsBefore; ++i) line.process(float(i));
    // The delay is set after the earlier calls, so the test sees a change on a line that already
    // holds samples.
    line.setDelay(delay);
    std::vector<float> out;
    for (int i = callsBefore + 1; i <= callsBefore + calls; ++i) out.push_back(line.process(float(i)));
    return out;
}

// The n-th output of a line fed 1, 2, 3, ...: the input of n − d calls
// earlier, or the start value while the line has not been filled that far.
std::vector<float> delayedCount(int delay, int calls, int callsBefore = 0)
{
    std::vector<float> out;
    for (int i = 1; i <= calls; ++i) {
        // With a delay of 3 the fourth call has source 4 - 3 = 1, the first input. Sources below 1
        // were never written, and there the line answers its start value 0.001.
        const int source = callsBefore + i - delay;
        out.push_back(source >= 1 ? float(source) : 0.001f);
    }
    return out;
}

std::vector<float> smootherSteps(float cutoff, const std::vector<float>& inputs, bool keepState = false)
{
    OnePoleSmoother smoother;
    // A cutoff of 0 leaves the smoother as constructed, with coefficient 1, which passes the input
    // through.
    if (cutoff > 0) smoother.setCutoff(cutoff);
    std::vector<float> out;
    for (const float x : inputs) {
        const double y = smoother.process(x);
        out.push_back(keepState ? smoother.currentState() : float(y));
    }
    return out;
}

std::vector<float> repeated(float value, int count) { return std::vector<float>(std::size_t(count), value); }

}  // namespace

TEST(BuildingBlocks, DelayLineAndSmootherEdges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Formed in single precision and in this order, since the results are compared bit by bit;
    // regrouping the factors could change the last bit. The value is about 0.2992.
    const float c2100 = 6.28319f * 2100.0f / 44100;  // the gate smoother's coefficient
    // Each case holds a function, not a result, so it runs on a block of its own and no state
    // passes from one case to the next.
    const struct {
        const char* what;
        std::function<std::vector<float>()> actual;
        std::vector<float> expected;
    } cases[] = {
        {"delay 0 returns the input itself", [] { return afterDelay(0.0f, 3); }, {1, 2, 3}},
        {"delay 3: the fourth call returns the first input", [] { return afterDelay(3.0f, 5); },
         {0.001f, 0.001f, 0.001f, 1, 2}},
        {"delay 2.5 is a delay of 3", [] { return afterDelay(2.5f, 5, 200); }, delayedCount(3, 5, 200)},
        {"and a change of delay jumps the read position", [] { return afterDelay(7.0f, 2, 200); },
         delayedCount(7, 2, 200)},
        {"a request just above 0 is a delay of 1, also from the first cell",
         [] { return afterDelay(1e-30f, 3); }, {0.001f, 1, 2}},
        {"any negative delay is no delay", [] { return afterDelay(-7.5f, 3, 10); }, delayedCount(0, 3, 10)},
        {"a request that is not a number is no delay", [nan] { return afterDelay(nan, 3, 10); },
         delayedCount(0, 3, 10)},
        {"above the maximum is the maximum", [] { return afterDelay(1e9f, 2, 96100); },
         delayedCount(kEngineMaximum, 2, 96100)},
        {"above the maximum with the write position on the last cell",
         [] { return afterDelay(96000.5f, 2, kEngineMaximum); }, delayedCount(kEngineMaximum, 2, kEngineMaximum)},
        {"a fresh line set to 100 answers 0.001 for 100 calls",
         [] { return afterDelay(100.0f, 101); }, delayedCount(100, 101)},
        {"coefficient 1 passes the input through", [] { return smootherSteps(0, {0.5f, -3.0f, 7.0f}); },
         {0.5f, -3.0f, 7.0f}},
        {"a step from 0 to 1 gives the coefficient after one sample",
         [] { return smootherSteps(2100.0f, {1.0f}); }, {c2100}},
        {"and the single-precision recursion after three",
         [] { return smootherSteps(2100.0f, repeated(1.0f, 3)); },
         {c2100, c2100 + c2100 * (1.0f - c2100), [c2100] {
              // The recursion is s + c * (x - s) with x = 1: about 0.2992, then 0.5089, then
              // 0.6558. Each step is rounded to float, as in the smoother.
              const float s2 = c2100 + c2100 * (1.0f - c2100);
              return s2 + c2100 * (1.0f - s2);
          }()}},
    };
    for (const auto& c : cases) {
        const std::vector<float> actual = c.actual();
        // Must stop the test on a mismatch, because the loop below uses one index for both
        // vectors.
        ASSERT_EQ(actual.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint32_t>(actual[i]), std::bit_cast<std::uint32_t>(c.expected[i]))
                << c.what << ", output " << i << ": " << actual[i] << " against " << c.expected[i];
    }
}

TEST(BuildingBlocks, DelayLineReportsItsLength)
{
    DelayLine line(0.0f, kEngineMaximum);
    ASSERT_TRUE(line.allocated());
    // Delays of 0 to 96000 samples are 96001 distances, so the line needs one cell more than its
    // maximum.
    EXPECT_EQ(line.cellCount(), kEngineMaximum + 1);
    // A fraction rounds up, 2.5 to 3, and the ends are held to 0 and the maximum. The first entry
    // names std::pair so that the type of the whole list can be deduced.
    for (const auto& [request, delay] : {std::pair{-1.0f, 0}, {0.0f, 0}, {2.5f, 3}, {1e9f, kEngineMaximum}}) {
        line.setDelay(request);
        EXPECT_EQ(line.currentDelay(), delay) << request;
    }
}

TEST(BuildingBlocks, SmootherCutoffsAndApproach)
{
    // The coefficient is 2 * pi * cutoff / 44100: 15 Hz gives 0.0021371. The relative tolerance of
    // 5e-5 matches the five digits written here.
    const struct {
        float hz;
        float coefficient;
    } cutoffs[] = {{2100.0f, 0.29920f}, {15.0f, 0.0021371f}, {20.0f, 0.0028495f}};  // five digits
    for (const auto& c : cutoffs) {
        OnePoleSmoother smoother;
        smoother.setCutoff(c.hz);
        EXPECT_NEAR(smoother.currentCoefficient(), c.coefficient, 5e-5f * c.coefficient) << c.hz;
        // After n samples of a unit step: 1 − (1 − coefficient)^n.
        double y = 0.0;
        // The closed form checks the whole approach, not just one step: at 15 Hz, 200 samples
        // reach about 0.35. The tolerance leaves room for rounding that adds up in the float
        // state.
        for (int n = 1; n <= 200; ++n) y = smoother.process(1.0f);
        EXPECT_NEAR(y, 1.0 - std::pow(1.0 - double(smoother.currentCoefficient()), 200), 1e-5) << c.hz;
    }
}

TEST(BuildingBlocks, SmootherFlushesItsStateButReturnsTheUnflushedValue)
{
    OnePoleSmoother smoother;
    smoother.setCutoff(2100.0f);
    smoother.process(1.0f);
    double last = 1.0;
    int steps = 0;
    // From about 0.2992 the state shrinks by a factor of 0.7008 a step and passes the smallest
    // normal float after some 240 steps. The limit of 10000 ends the loop if the state never
    // becomes 0.
    while (smoother.currentState() != 0.0f && steps < 10000) {
        last = smoother.process(0.0f);
        ++steps;
    }
    ASSERT_LT(steps, 10000) << "the state never reached 0";
    // Compared as bits because -0.0 would also equal 0.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(smoother.currentState()), 0u);
    EXPECT_GT(last, 0.0) << "the value of the flushing step is handed on as it is";
    EXPECT_LT(std::fabs(float(last)), std::numeric_limits<float>::min()) << "and it is subnormal";
}

// The inline floor must be std::floor bit for bit, wherever the phase lands.
TEST(BuildingBlocks, WrapAndFloorMatchTheLibrary)
{
    // Chosen where a floor can go wrong: signed zeros, halves and their nearest neighbours, tiny
    // values on both sides of 0, and numbers around 2^52, above which a double has no fraction
    // left.
    std::vector<double> values = {0.0,   -0.0,  0.5,    -0.5,   1.0,    -1.0,   1.5,     -1.5,    2.0,
                                  -2.0,  0.4999999999999999, -0.5000000000000001, 1e-300, -1e-300,
                                  4503599627370495.5, -4503599627370495.5, 4503599627370496.0, 9007199254740993.0,
                                  -9007199254740993.0, 1e300, -1e300, 123456.789, -98765.4321};
    // A fixed seed gives the same values in each run, so a failure can be repeated.
    std::uint64_t seed = 7;
    for (int i = 0; i < 20000; ++i) {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits divided by 2^53 give a number from 0 up to but not including 1, without
        // rounding.
        const double unit = double(seed >> 11) / 9007199254740992.0;
        // Takes turns between three spans, about -2 to 2, half a million to either side, and 5e17
        // to either side, so small phases and values without a fraction both occur.
        values.push_back((unit - 0.5) * (i % 3 == 0 ? 4.0 : i % 3 == 1 ? 1e6 : 1e18));
    }
    for (const double x : values) {
        // Bits, not values, so that floor(-0.0) has to stay -0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(exactFloor(x)), std::bit_cast<std::uint64_t>(std::floor(x))) << x;
        // Wrapping subtracts the nearest whole number, with halves going up: 0.75 becomes -0.25,
        // and 0.5 becomes -0.5.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(wrapPhase(x)), std::bit_cast<std::uint64_t>(x - std::floor(x + 0.5)))
            << x;
    }
    for (const double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()})
        EXPECT_EQ(exactFloor(x), x);
    // The bits of a NaN are left open; it only has to remain one.
    EXPECT_TRUE(std::isnan(exactFloor(std::numeric_limits<double>::quiet_NaN())));
}

// The argument is in turns, not radians: 0.25 is the peak and 0.5 the zero in mid-cycle. The zeros
// must be exact.
TEST(BuildingBlocks, FastSineShape)
{
    EXPECT_EQ(fastSine(0.0), 0.0);
    EXPECT_EQ(fastSine(0.5), 0.0);
    EXPECT_EQ(fastSine(-0.5), 0.0);
    EXPECT_NEAR(fastSine(0.25), 1.0, 1e-6);
    EXPECT_NEAR(fastSine(-0.25), -1.0, 1e-6);
    double worst = 0.0;
    // Walks one full cycle in steps of a thousandth and keeps the largest distance from the true
    // sine.
    for (int i = -500; i <= 500; ++i) {
        const double x = i / 1000.0;
        worst = std::max(worst, std::fabs(fastSine(x) - std::sin(2 * 3.141592653589793 * x)));
    }
    EXPECT_LT(worst, 0.012);
    // The lower bound is deliberate in effect: it pins the shape of the approximation, so
    // replacing it with an exact sine fails too.
    EXPECT_GT(worst, 0.009);
}
