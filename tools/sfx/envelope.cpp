/*
 * Finds a note's loudness by stripping finished stages off the time until one contains it.
 */
#include "tools/sfx/envelope.h"

namespace sfx {
namespace {

double squareFall(double from, double to, double progress) {
    // Halfway from 1 to 0 gives 0.25.
    const double left = 1.0 - progress;
    return to + (from - to) * left * left;
}

}  // namespace

double Envelope::level(double t) const {
    if (t < 0.0)
        return 0.0;
    // A stage of zero length fails its test, so its division never runs.
    if (t < attack)
        return t / attack;
    t -= attack;
    if (t < decay)
        return squareFall(1.0, sustain, t / decay);
    t -= decay;
    if (t < hold)
        return sustain;
    t -= hold;
    if (t < release)
        return squareFall(sustain, 0.0, t / release);
    return 0.0;
}

}  // namespace sfx
