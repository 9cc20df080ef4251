// 0.01f raised to a power, to the last bit the same on every CPU, compiler
// and C library. The follower's coefficients are such powers; the C
// library's pow may round the last bit differently from one machine to the
// next (glibc picks its routine by CPU, with and without fused
// multiply-adds), and a coefficient one bit apart is a different sound.
//
// Any thread (a pure function of its argument).
#pragma once

// double(0.01f) to the power exponent, correctly rounded for every finite
// exponent from 0 to 2000 whose result is a normal number; results below
// the normal range come out as the same subnormal or zero everywhere, as
// every step is a plain IEEE operation.
double hundredthPower(double exponent);
