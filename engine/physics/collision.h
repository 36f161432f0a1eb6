#pragma once

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// One point where two colliders touch, as the receiving side sees it.
struct ContactPoint {
    /// World position, halfway between the two surfaces.
    Vec3 point{0, 0, 0};
    /// Unit world normal pointing out of the other collider, towards the receiving side.
    Vec3 normal{0, 1, 0};
    /// Distance between the surfaces in metres; negative while they overlap.
    float separation = 0;
};

/// What onCollisionEnter / Stay / Exit receive. Transient: the pointers are valid for the
/// duration of the call only (keep a Ref if the other side matters later).
struct Collision {
    /// The other side's collider; never null inside a callback.
    Collider* collider = nullptr;
    /// The body the other collider belongs to, or null for a static collider.
    Rigidbody* rigidbody = nullptr;
    /// Where they touch (empty for an Exit).
    std::vector<ContactPoint> contacts;
    /// The other side's velocity minus the receiving side's, in m/s, both taken before the step:
    /// a ball falling at 5 m/s onto the ground sees (0, 5, 0).
    Vec3 relativeVelocity{0, 0, 0};
    /// Total impulse (N s) the solver applied at these contacts in the step, pointing towards the
    /// receiving side (zero for an Exit).
    Vec3 impulse{0, 0, 0};

    /// The other collider's object.
    SceneObject& sceneObject() const;
};

}  // namespace engine
