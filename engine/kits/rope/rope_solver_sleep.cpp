// When a RopeSolver lets a rope far out of view sleep, and what wakes it.

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/kits/rope/rope_view.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

/// A non-kinematic body in the world behind the pin's collider, or null.
Rigidbody* pinnedBody(const RopePin& pin) {
    const Collider* collider = pin.collider.get();
    Rigidbody* body = collider ? collider->attachedRigidbody() : nullptr;
    return body && !body->isKinematic() && body->inWorld() ? body : nullptr;
}

Vec3 pinPosition(const RopePin& pin) {
    return pin.collider->node().transformPoint(pin.offset);
}

}  // namespace

bool RopeSolver::sleeps(ParticleRope& rope, const Camera* camera, float dt) {
    // A rope just laid out or pinned anew settles first, wherever it is.
    if (!camera || rope.needsSettling_) {
        rope.asleep_ = false;
        rope.outOfViewTime_ = 0;
        return false;
    }
    Vec3 low(0.0f), high(0.0f);
    float thickest = 0;
    bool any = false;
    for (int index : rope.solverIndices()) {
        const auto i = static_cast<std::size_t>(index);
        const Vec3& p = positions_[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            continue;
        low = any ? glm::min(low, p) : p;
        high = any ? glm::max(high, p) : p;
        thickest = std::max(thickest, radii_[i]);
        any = true;
    }
    const RopeExtent extent{(low + high) * 0.5f, glm::length(high - low) * 0.5f + thickest};
    const bool far = any && farOutOfView(*camera, extent, sleepMargin);

    if (rope.asleep_) {
        if (far && !pinsStirred(rope))
            return true;
        rope.asleep_ = false;
        rope.outOfViewTime_ = 0;
        return false;
    }
    rope.outOfViewTime_ = far ? rope.outOfViewTime_ + dt : 0.0f;
    if (rope.outOfViewTime_ < sleepDelay)
        return false;
    fallAsleep(rope);
    return true;
}

bool RopeSolver::pinsStirred(const ParticleRope& rope) const {
    const auto& pins = rope.activePins();
    if (pins.size() != rope.sleepPinPositions_.size())
        return true;
    for (std::size_t k = 0; k < pins.size(); ++k) {
        const RopePin& pin = pins[k];
        const Collider* collider = pin.collider.get();
        if (!collider)
            continue;
        // A pin to a collider on its way out lets go at the next step, which must run.
        if (collider->isDestroying())
            return true;
        if (const Rigidbody* body = pinnedBody(pin); body && !body->isSleeping())
            return true;
        if (glm::length(pinPosition(pin) - rope.sleepPinPositions_[k]) > wakeDistance)
            return true;
    }
    return false;
}

void RopeSolver::fallAsleep(ParticleRope& rope) {
    rope.asleep_ = true;
    rope.sleepPinPositions_.clear();
    for (const RopePin& pin : rope.activePins()) {
        const Collider* collider = pin.collider.get();
        rope.sleepPinPositions_.push_back(collider ? pinPosition(pin) : Vec3(0.0f));
        // Without the rope nothing holds such a body up; it keeps still with the rope.
        if (Rigidbody* body = collider ? pinnedBody(pin) : nullptr)
            body->sleep();
    }
}

}  // namespace engine
