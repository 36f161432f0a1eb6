/*
 * Computes one wave sample from a phase given in turns and keeps no state between calls. The
 * caller advances the phase, and must pass the same step it advances by, since that step sets how
 * wide each jump is smoothed.
 */
#include "tools/sfx/oscillator.h"

#include "tools/sfx/steady_math.h"

namespace sfx {
namespace {

/// What to add at a jump from +1 to -1 found `t` turns after it (or before it, near 1).
double polyBlep(double t, double step) {
    if (step <= 0.0)
        return 0.0;
    if (t < step) {
        const double x = t / step;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - step) {
        const double x = (t - 1.0) / step;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

}  // namespace

double periodicWave(Wave wave, double phase, double step, double duty) {
    switch (wave) {
        case Wave::Sine:
            return sineOfTurns(phase);
        case Wave::Triangle:
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Saw:
            return 2.0 * phase - 1.0 - polyBlep(phase, step);
        case Wave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += polyBlep(phase, step);
            // The square falls at `duty`, so the phase is shifted to put that edge at 0.
            v -= polyBlep(fraction(phase + 1.0 - duty), step);
            // With duty 0.25 the mean is -0.5, so the levels become 1.5 and -0.5.
            return v - (2.0 * duty - 1.0);
        }
        case Wave::Noise:
            break;
    }
    return 0.0;
}

}  // namespace sfx
