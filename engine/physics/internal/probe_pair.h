#pragma once

// Private to engine/physics: reading a contact test's pair from the probe's side.

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace engine {

class PhysicsScene;
struct ColliderSlot;

/// One pair a contact test reported for a probe object. Bullet puts the probe on either side
/// of the pair, and the manifold point's normal and positions follow that order.
struct ProbePair {
    /// The probe is object 0: the manifold's normal then points from the other collider
    /// towards the probe.
    bool probeFirst = false;
    /// The collider the probe touches (nullptr when the other object holds none).
    ColliderSlot* other = nullptr;
};

ProbePair probePair(const PhysicsScene& scene, const btCollisionObject& probe,
                    const btCollisionObjectWrapper* object0, int index0,
                    const btCollisionObjectWrapper* object1, int index1);

}  // namespace engine
