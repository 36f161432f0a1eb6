#pragma once

// The sounds are committed and a test compares them byte for byte with a fresh run, so every
// value that reaches a sample comes from +, -, *, / and floor on doubles (exact in IEEE 754 on
// every machine) instead of libm calls whose last bit differs between C libraries.

namespace sfx {

inline constexpr double kPi = 3.14159265358979323846;

/// sin(2 pi turns): folded into a quarter turn, then a Taylor polynomial to x^17 (error under
/// 1e-15 there).
double sineOfTurns(double turns);

/// 2^x: the whole part exactly, the fraction by a Taylor series of e^(x ln 2).
double exp2Steady(double x);

/// The fractional part of x, in [0, 1).
double fraction(double x);

}  // namespace sfx
