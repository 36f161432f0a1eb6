/*
 * Recomputes the local position in each fixed step from a stored origin and a running angle, so no
 * error builds up in the position.
 */
#include "game/props/floating.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace game {

namespace {
constexpr float kTwoPi = 6.2831855f;
}

void Floating::awake() {
    // A period near zero would blow up the division below.
    if (std::fabs(frequency) < 1e-6f)
        frequency = 1.0f;
    originPosition = node().localPosition();
    // Out of phase with the others.
    tick = engine().random().range(0.0f, kTwoPi);
    animate = playAwake;
    // Radians per second: a frequency of 2 gives about 3.14, one turn in 2 seconds.
    amplitude = kTwoPi / frequency;
}

void Floating::fixedUpdate() {
    if (!animate)
        return;
    tick += engine().time().fixedDeltaTime() * amplitude;
    node().setLocalPosition(originPosition +
                            engine::Vec3(std::cos(tick) * offset.x, std::sin(tick) * offset.y, 0));
}

void Floating::Play() {
    node().setLocalPosition(originPosition);
    animate = true;
}

void Floating::Stop() {
    node().setLocalPosition(originPosition);
    animate = false;
}

}  // namespace game
