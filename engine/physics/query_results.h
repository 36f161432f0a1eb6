#pragma once

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

/// A ray's hit on one collider.
struct RaycastHit {
    /// World point on the collider's surface.
    Vec3 point{0, 0, 0};
    /// Unit world normal of the surface at the point, facing the ray.
    Vec3 normal{0, 1, 0};
    /// Metres from the ray's origin.
    float distance = 0;
    /// The collider hit (empties if it is destroyed later).
    Ref<Collider> collider;
    /// The body that collider belongs to, or empty for a static collider.
    Ref<Rigidbody> rigidbody;
};

/// The shortest way to separate two posed colliders (PhysicsWorld::computePenetration).
struct Penetration {
    /// True when they overlap.
    bool overlap = false;
    /// Unit world direction to move the first collider along to separate it from the second.
    Vec3 direction{0, 0, 0};
    /// How far to move it, in metres (0 without overlap).
    float distance = 0;
};

/// One sphere of a PhysicsWorld::sphereContacts query.
struct SphereProbe {
    Vec3 center{0, 0, 0};
    /// Metres, > 0.
    float radius = 0.5f;
};

/// Where a probe sphere touches or overlaps one collider (the deepest point with that collider).
struct SphereContact {
    /// Index of the probe in the query's list.
    int probe = 0;
    /// The collider touched; valid for the duration of the call that returned it.
    Collider* collider = nullptr;
    /// World point on the collider's surface.
    Vec3 point{0, 0, 0};
    /// Unit world normal out of the collider, towards the probe's centre.
    Vec3 normal{0, 1, 0};
    /// From the collider's surface to the probe's surface, metres; negative while they overlap.
    float separation = 0;
};

}  // namespace engine
