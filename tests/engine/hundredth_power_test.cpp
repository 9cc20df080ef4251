// The follower's coefficients come from our own power routine, so that every
// CPU and C library computes the same bits at every rate a host may set.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/hundredth_power.h"

#if defined(__x86_64__) && defined(__linux__)
#include <quadmath.h>
#define VEXMORA_QUAD_REFERENCE 1
#endif

namespace {

constexpr int kHighestRate = 768000;

// The two exponents the engine takes at a rate: 1 ms and 9 ms in samples.
double attackExponent(int rate) { return 1.0 / (float(rate) * 0.001); }
double releaseExponent(int rate) { return 1.0 / (9 * float(rate) * 0.001); }

std::uint64_t bitsOf(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every coefficient of every whole rate from 1 Hz to 768 kHz, hashed
// (FNV-1a over their bits). The same figure on x86_64 with and without the
// C library's fused multiply-add paths, on aarch64 and under Wine means one
// sound at every rate everywhere; it was taken on x86_64.
TEST(HundredthPower, EveryWholeRateUpTo768kHzGivesTheSameBitsOnEveryMachine)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (int rate = 1; rate <= kHighestRate; ++rate)
        for (const double exponent : {attackExponent(rate), releaseExponent(rate)}) {
            const std::uint64_t bits = bitsOf(hundredthPower(exponent));
            for (int byte = 0; byte < 8; ++byte) hash = (hash ^ ((bits >> (8 * byte)) & 0xff)) * 0x100000001b3ull;
        }
    EXPECT_EQ(hash, 0x8e8fc318b1e462b8ull);
}

// Where the engine ran before, the coefficients are the C library's exactly:
// no rate a test or a host commonly uses changes a bit.
TEST(HundredthPower, EqualsTheCLibrarysPowAtTheCommonRates)
{
    for (const int rate : {8000, 11025, 16000, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 352800,
                           384000, 705600, 768000})
        for (const double exponent : {attackExponent(rate), releaseExponent(rate)})
            EXPECT_EQ(bitsOf(hundredthPower(exponent)), bitsOf(std::pow(double(0.01f), exponent))) << rate << " Hz";
}

TEST(HundredthPower, EdgesOfItsRange)
{
    EXPECT_EQ(hundredthPower(0.0), 1.0);
    EXPECT_EQ(hundredthPower(1.0), double(0.01f));
    EXPECT_EQ(hundredthPower(2000.0), 0.0);  // far below the smallest subnormal
    EXPECT_EQ(hundredthPower(std::nan("")), 0.0);
    EXPECT_GT(hundredthPower(160.0), 0.0);  // a subnormal, not flushed to zero
    EXPECT_LT(hundredthPower(160.0), 2.2250738585072014e-308);
}

#if defined(VEXMORA_QUAD_REFERENCE)
// Against a 113-bit reference: correctly rounded wherever the result is a
// normal number (every 7th rate, both coefficients, for the suite's time).
TEST(HundredthPower, IsCorrectlyRoundedAgainstQuadPrecision)
{
    int checked = 0;
    for (int rate = 1; rate <= kHighestRate; rate += 7)
        for (const double exponent : {attackExponent(rate), releaseExponent(rate)}) {
            const double reference = double(powq(__float128(double(0.01f)), __float128(exponent)));
            if (reference < 2.2250738585072014e-308) continue;
            ASSERT_EQ(bitsOf(hundredthPower(exponent)), bitsOf(reference)) << rate << " Hz, exponent " << exponent;
            ++checked;
        }
    EXPECT_GT(checked, 200000);
}
#endif

}  // namespace
