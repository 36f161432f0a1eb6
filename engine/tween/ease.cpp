/*
 * Maps linear progress to eased progress with one closed formula per curve. The ends are settled
 * before the switch, so the formulas only see values strictly between 0 and 1. Many In forms are
 * the Out form mirrored, and the InOut forms join two half-size curves at t = 0.5.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0f;
// The usual overshoot of the Back eases (about 10%).
constexpr float kBack = 1.70158f;
// About 2.595: a stronger pull for InOutBack, whose two halves are each drawn at half height.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas of equal curvature. Since n equals d * d, each of the first three reaches 1 at
// its right edge, where the next begins. The later arcs dip to 0.75, 0.9375 and 0.984375, and the
// last one ends at 1 when t is 1.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float cube(float x) {
    return x * x * x;
}

}  // namespace

float evaluateEase(Ease ease, float t) {
    // Exact ends matter: a finished tween must land on its end value, not a rounding away from it.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kHalfPi);
        case Ease::OutSine:
            return std::sin(t * kHalfPi);
        case Ease::InOutSine:
            return -(std::cos(std::numbers::pi_v<float> * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case Ease::InOutQuad:
            // The halves mirror each other: 0.25 gives 0.125 and 0.75 gives 0.875.
            return t < 0.5f ? 2.0f * t * t : 1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t) / 2.0f;
        case Ease::InCubic:
            return cube(t);
        case Ease::OutCubic:
            return 1.0f - cube(1.0f - t);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.0f * cube(t) : 1.0f - cube(2.0f - 2.0f * t) / 2.0f;
        case Ease::InCirc:
            // The clamping above keeps t below 1, so the square root never gets a negative
            // argument.
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
        case Ease::InOutCirc:
            return t < 0.5f
                       ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                       : (std::sqrt(1.0f - (2.0f - 2.0f * t) * (2.0f - 2.0f * t)) + 1.0f) / 2.0f;
        case Ease::InBack:
            // The subtracted square wins early on, so the value goes below zero first: t = 0.5
            // gives about -0.088.
            return (kBack + 1.0f) * cube(t) - kBack * t * t;
        case Ease::OutBack: {
            // u runs from -1 to 0, where the square outweighs the cube near the end and lifts the
            // result above 1: t = 0.5 gives about 1.088.
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * cube(u) + kBack * u * u;
        }
        case Ease::InOutBack: {
            if (t < 0.5f) {
                const float u = 2.0f * t;
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            }
            const float u = 2.0f * t - 2.0f;
            return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::InBounce:
            // The bounce played backwards and upside down, so the small bounces come first.
            return 1.0f - outBounce(1.0f - t);
        case Ease::OutBounce:
            return outBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that is none of the enumerators, which then behaves as linear.
    return t;
}

}  // namespace engine
