/*
 * Evaluates sine and powers of two by shrinking the argument to a small range, then summing a
 * fixed number of series terms.
 */
#include "tools/sfx/steady_math.h"

#include <cmath>

namespace sfx {

double fraction(double x) {
    const double f = x - std::floor(x);
    // For a tiny negative x such as -1e-20 the subtraction rounds to 1.0, which would break the
    // range [0, 1).
    return f >= 1.0 ? 0.0 : f;
}

double sineOfTurns(double turns) {
    double t = fraction(turns);
    // Fold onto [-1/4, 1/4] turn, where the series converges fastest.
    double sign = 1.0;
    if (t >= 0.5) {
        t -= 0.5;
        sign = -1.0;
    }
    if (t > 0.25)
        t = 0.5 - t;
    const double x = 2.0 * kPi * t;
    const double x2 = x * x;
    double term = x;
    double sum = x;
    for (int n = 1; n <= 8; ++n) {
        term *= -x2 / ((2.0 * n) * (2.0 * n + 1.0));
        sum += term;
    }
    return sign * sum;
}

double exp2Steady(double x) {
    const double whole = std::floor(x);
    // Flooring keeps this fraction non-negative: -0.25 splits into -1 and 0.75.
    const double y = (x - whole) * 0.69314718055994530942;
    double term = 1.0;
    double sum = 1.0;
    for (int n = 1; n <= 20; ++n) {
        term *= y / n;
        sum += term;
    }
    // Scaling by a power of two is exact.
    return std::ldexp(sum, static_cast<int>(whole));
}

}  // namespace sfx
