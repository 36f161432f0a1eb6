#pragma once

// Private to engine/physics: the broadphase filter of the world.

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace engine {

/// Lets Bullet pair two objects only when the world's contact rules and the layer matrix allow
/// (see proxiesMeet).
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override;
};

}  // namespace engine
