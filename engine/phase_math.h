// The oscillators' arithmetic, in double precision. Each function gives
// exactly the result of its textbook form (std::floor included); they only
// avoid the library call and keep the chain of operations that every sample
// waits on short.
#pragma once

#include <cmath>

// floor(y) for every y, signed zeros included, without a library call: adding
// and removing 2^52 leaves y rounded to a whole number, which is then stepped
// down if it lies above y. Whatever the rounding mode, the step makes it exact.
inline double exactFloor(double y)
{
    constexpr double kWholeFromHere = 4503599627370496.0;  // 2^52: every double this large is whole
    if (!(std::fabs(y) < kWholeFromHere)) return y;       // whole already, or not a number
    const double magic = std::copysign(kWholeFromHere, y);
    const double whole = (y + magic) - magic;
    return std::copysign(whole > y ? whole - 1.0 : whole, y);
}

// x − floor(x + 0.5): maps a phase in cycles into -0.5..0.5. Phases and their
// modulated forms nearly always land within one cycle of that range, where
// the floor is -1, 0 or 1 and subtracting it gives x + 1, x or x − 1 exactly.
// Branches serve better here than selecting with masks: while they are
// predicted right, the result does not wait for the comparisons at all.
inline double wrapPhase(double x)
{
    const double y = x + 0.5;
    if (y >= -1.0 && y < 2.0) [[likely]] {
        const double wrapped = y < 0.0 ? x + 1.0 : x;
        return y >= 1.0 ? x - 1.0 : wrapped;
    }
    return x - exactFloor(y);
}

// An odd polynomial for sin 2πx on -0.5..0.5 (x in cycles): zeros at 0 and
// ±0.5, ±1 to within a millionth at ±0.25, about 1.1 % from the sine at most.
inline double fastSine(double x)
{
    const double magnitude = std::fabs(x);
    return 68.5949 * x * (magnitude + 0.232963) * (magnitude - 0.5) * (magnitude - 0.732963);
}
