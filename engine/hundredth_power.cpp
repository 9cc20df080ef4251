#include "engine/hundredth_power.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// exp(exponent * ln(0.01f)) in double-double arithmetic: every value is an
// unevaluated sum hi + lo of two doubles, about 106 bits, built from exactly
// rounded additions and products (Dekker's splitting, so no fused
// multiply-add is needed and none may be contracted in: the build turns
// contraction off). Only the final hi + lo is rounded to a double, so the
// result is the correctly rounded power unless the true value lies within
// about 2^-90 of a rounding boundary.
namespace {

struct DoubleDouble {
    double hi;
    double lo;
};

DoubleDouble twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

DoubleDouble quickTwoSum(double a, double b)  // |a| >= |b|
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a as a high half of 26 bits and a low half, whose products are exact.
DoubleDouble split(double a)
{
    constexpr double kSplitter = 134217729.0;  // 2^27 + 1
    const double t = kSplitter * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

DoubleDouble twoProduct(double a, double b)
{
    const double p = a * b;
    const DoubleDouble x = split(a), y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

DoubleDouble add(DoubleDouble a, DoubleDouble b)
{
    const DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    const DoubleDouble u = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(u.hi, u.lo + t.lo);
}

DoubleDouble multiply(DoubleDouble a, DoubleDouble b)
{
    const DoubleDouble p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

DoubleDouble multiply(DoubleDouble a, double b)
{
    const DoubleDouble p = twoProduct(a.hi, b);
    return quickTwoSum(p.hi, p.lo + a.lo * b);
}

// a / b for a small whole b: the first quotient, then the remainder's.
DoubleDouble divide(DoubleDouble a, double b)
{
    const double q = a.hi / b;
    const DoubleDouble p = twoProduct(q, b);
    const double remainder = ((a.hi - p.hi) - p.lo) + a.lo;
    return quickTwoSum(q, remainder / b);
}

// ln(double(0.01f)) and ln 2, each to about 106 bits.
constexpr DoubleDouble kLogHundredth{-0x1.26bb1bd355516p+2, 0x1.a915a899d47d0p-53};
constexpr DoubleDouble kLog2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr int kHalvings = 10;  // the reduced argument is divided by 2^10

// 2^k for -1022 <= k <= 1023, from its bits.
double powerOfTwo(int k)
{
    const std::uint64_t bits = std::uint64_t(k + 1023) << 52;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace

double hundredthPower(double exponent)
{
    // The argument a = exponent * ln(0.01f) <= 0, then a = k ln 2 + r with
    // |r| <= ln 2 / 2, so that exp(a) = 2^k exp(r).
    const DoubleDouble a = multiply(kLogHundredth, exponent);
    if (!(a.hi > -1100.0)) return 0.0;  // far below the smallest subnormal (and NaN)
    const double k = std::nearbyint(a.hi / kLog2.hi);
    const DoubleDouble r = add(a, multiply(kLog2, -k));

    // exp(r) - 1 for r / 2^10 by its Taylor series (the terms after the
    // ninth are below 2^-110), then squared back up ten times:
    // (1 + e)^2 - 1 = 2e + e^2, carried as e to keep its low bits.
    const DoubleDouble s{r.hi / (1 << kHalvings), r.lo / (1 << kHalvings)};
    DoubleDouble term = s;
    DoubleDouble e = s;
    for (int n = 2; n <= 9; ++n) {
        term = divide(multiply(term, s), double(n));
        e = add(e, term);
    }
    for (int i = 0; i < kHalvings; ++i) e = add(multiply(e, 2.0), multiply(e, e));
    const DoubleDouble power = add(DoubleDouble{1.0, 0.0}, e);

    // 2^k exactly: in two steps where 2^k alone is below the normal range.
    const int twos = int(k);
    if (twos >= -1022) return power.hi * powerOfTwo(twos);
    return power.hi * powerOfTwo(-1000) * powerOfTwo(twos + 1000);
}
