/*
 * Filters a query in two stages: mayAccept on broadphase proxies, where one shared layer bit is
 * enough, then accepts on the single collider found.
 */
#include "engine/physics/internal/query_filter.h"

#include "engine/physics/collider.h"
#include "engine/physics/internal/physics_proxy.h"
#include "engine/physics/internal/slots.h"

namespace engine {

bool QueryFilter::accepts(const ColliderSlot* slot) const {
    if (!slot || slot->collider->isDestroying())
        return false;
    // Layer 3 tests mask bit 8; the shift needs a layer below 32.
    if ((layerMask & (1u << slot->layer)) == 0)
        return false;
    return triggers || !slot->isTriggerNow;
}

bool QueryFilter::mayAccept(const btBroadphaseProxy* proxy) const {
    const PhysicsProxy* p = proxyOf(proxy);
    if (!p || (p->layerBits & layerMask) == 0)
        return false;
    return triggers || !p->trigger;
}

}  // namespace engine
