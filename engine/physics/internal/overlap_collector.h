/*
 * Declares a contact-test callback that leaves its results in a public list, to be read once the
 * test has returned.
 */
#pragma once

// Private to engine/physics: the Bullet callback behind overlapSphere.

#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/internal/query_filter.h"

namespace engine {

class PhysicsScene;
struct ColliderSlot;

/// Colliders that overlap a probe object (contactTest).
class OverlapCollector : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCollector(const PhysicsScene& scene, const btCollisionObject& probe, QueryFilter filter);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* object0,
                             int part0, int index0, const btCollisionObjectWrapper* object1,
                             int part1, int index1) override;

    // Holds no duplicates and keeps the order of first contact; the slots are not owned here.
    std::vector<ColliderSlot*> found;

  private:
    // The scene and the probe are held by reference and must outlive the collector.
    const PhysicsScene& scene_;
    const btCollisionObject& probe_;
    QueryFilter filter_;
};

}  // namespace engine
