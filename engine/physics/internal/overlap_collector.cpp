/*
 * Collects the colliders that a Bullet contact test finds touching the probe, filtering cheaply by
 * proxy first and then by contact point.
 */
#include "engine/physics/internal/overlap_collector.h"

#include <algorithm>

#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/internal/probe_pair.h"

namespace engine {

OverlapCollector::OverlapCollector(const PhysicsScene& scene, const btCollisionObject& probe,
                                   QueryFilter filter)
    : scene_(scene), probe_(probe), filter_(filter) {}

bool OverlapCollector::needsCollision(btBroadphaseProxy* proxy) const {
    return filter_.mayAccept(proxy);
}

btScalar OverlapCollector::addSingleResult(btManifoldPoint& point,
                                           const btCollisionObjectWrapper* object0, int, int index0,
                                           const btCollisionObjectWrapper* object1, int,
                                           int index1) {
    // Bullet also reports points where the shapes are close but still apart: a distance of 0.01 is
    // dropped, while 0 or -0.01 counts as overlap.
    if (point.getDistance() > 0)
        return 0;
    ColliderSlot* slot = probePair(scene_, probe_, object0, index0, object1, index1).other;
    // One pair can yield several contact points, so the list is searched before a slot is added.
    if (filter_.accepts(slot) && std::find(found.begin(), found.end(), slot) == found.end())
        found.push_back(slot);
    return 0;
}

}  // namespace engine
