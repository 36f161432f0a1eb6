/*
 * Gathers what a Bullet ray test finds, first screening proxies, then resolving each hit to a
 * collider slot and filtering that. In closest mode `hits` holds at most one entry; in all mode it
 * grows in the order Bullet reports, which is not sorted by distance.
 */
#include "engine/physics/internal/ray_collector.h"

#include "engine/physics/internal/physics_scene.h"

namespace engine {

RayCollector::RayCollector(const PhysicsScene& scene, QueryFilter filter, bool all)
    : scene_(scene), filter_(filter), all_(all) {}

bool RayCollector::needsCollision(btBroadphaseProxy* proxy) const {
    return filter_.mayAccept(proxy);
}

btScalar RayCollector::addSingleResult(btCollisionWorld::LocalRayResult& result,
                                       bool normalInWorldSpace) {
    // For a compound the shape info carries the child index (its children are all convex).
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderSlot* slot = scene_.colliderAt(result.m_collisionObject, child);
    // Returning the fraction unchanged keeps a rejected collider from shortening the ray and
    // hiding what lies behind it.
    if (!filter_.accepts(slot))
        return m_closestHitFraction;
    btVector3 normal =
        normalInWorldSpace
            ? result.m_hitNormalLocal
            : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    if (normal.length2() > 0)
        normal.normalize();
    const Hit hit{slot, static_cast<float>(result.m_hitFraction), normal};
    if (all_) {
        hits.push_back(hit);
        return m_closestHitFraction;
    }
    // Lowering the fraction makes Bullet skip anything farther, so a later hit that gets here is
    // nearer and replaces this one.
    hits.assign(1, hit);
    m_closestHitFraction = result.m_hitFraction;
    m_collisionObject = result.m_collisionObject;
    return result.m_hitFraction;
}

}  // namespace engine
