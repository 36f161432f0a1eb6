#pragma once

// Private to engine/physics: the Bullet callback behind sphereContacts.

#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/internal/query_filter.h"
#include "engine/physics/query_results.h"

namespace engine {

class PhysicsScene;
struct ColliderSlot;

/// The deepest contact of one probe sphere with each collider it touches (contactTest).
class SphereContactCollector : public btCollisionWorld::ContactResultCallback {
  public:
    SphereContactCollector(const PhysicsScene& scene, const btCollisionObject& probe,
                           QueryFilter filter);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* object0,
                             int part0, int index0, const btCollisionObjectWrapper* object1,
                             int part1, int index1) override;

    struct Found {
        ColliderSlot* slot = nullptr;
        SphereContact contact;
    };
    std::vector<Found> found;

    /// Appends what was found to `out` as probe number `probe`, in the colliders' creation
    /// order, so the answer does not depend on the order Bullet met them in.
    void appendInCreationOrder(int probe, std::vector<SphereContact>& out);

  private:
    const PhysicsScene& scene_;
    const btCollisionObject& probe_;
    QueryFilter filter_;
};

}  // namespace engine
