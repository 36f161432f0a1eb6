/*
 * Tells Bullet's broadphase which proxies may form a pair, using proxiesMeet when both carry
 * engine data.
 */
#include "engine/physics/internal/pair_filter.h"

#include "engine/physics/internal/physics_proxy.h"

namespace engine {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    const PhysicsProxy* a = proxyOf(proxy0);
    const PhysicsProxy* b = proxyOf(proxy1);
    // Without engine data on both sides, Bullet's group and mask test decides, and both directions
    // must agree.
    if (!a || !b) {
        return (proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) != 0 &&
               (proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) != 0;
    }
    return proxiesMeet(*a, *b);
}

}  // namespace engine
