#pragma once

// Private to engine/physics: the Bullet callback behind raycast and raycastAll.

#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/physics/internal/query_filter.h"

namespace engine {

class PhysicsScene;
struct ColliderSlot;

/// Ray hits, the closest one or all of them.
class RayCollector : public btCollisionWorld::RayResultCallback {
  public:
    struct Hit {
        ColliderSlot* slot;
        float fraction;
        btVector3 normal;
    };

    RayCollector(const PhysicsScene& scene, QueryFilter filter, bool all);

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override;

    std::vector<Hit> hits;

  private:
    const PhysicsScene& scene_;
    QueryFilter filter_;
    bool all_;
};

}  // namespace engine
