/*
 * Gathers what Bullet reports for one probe sphere into one contact per collider, the deepest.
 * During a contactTest, Bullet first asks needsCollision about each candidate proxy, then passes
 * every contact point to addSingleResult, which finds the collider behind it and merges the point
 * into `found`. appendInCreationOrder is called after the test to label, sort and hand over the
 * results. Since `found` is never cleared here, each probe needs a new collector.
 */
#include "engine/physics/internal/sphere_contact_collector.h"

#include <algorithm>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/internal/probe_pair.h"

namespace engine {

SphereContactCollector::SphereContactCollector(const PhysicsScene& scene,
                                               const btCollisionObject& probe, QueryFilter filter)
    : scene_(scene), probe_(probe), filter_(filter) {}

bool SphereContactCollector::needsCollision(btBroadphaseProxy* proxy) const {
    return filter_.mayAccept(proxy);
}

btScalar SphereContactCollector::addSingleResult(btManifoldPoint& point,
                                                 const btCollisionObjectWrapper* object0, int,
                                                 int index0,
                                                 const btCollisionObjectWrapper* object1, int,
                                                 int index1) {
    // A positive distance is a gap: Bullet can report points that are close but not touching.
    // Exactly 0 still counts as a contact.
    if (point.getDistance() > 0)
        return 0;
    const ProbePair pair = probePair(scene_, probe_, object0, index0, object1, index1);
    const bool probeFirst = pair.probeFirst;
    ColliderSlot* slot = pair.other;
    if (!filter_.accepts(slot))
        return 0;
    // Bullet's normal points from the second object towards the first.
    const btVector3 normal = probeFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    // Normalizing a zero vector below would give NaN.
    if (normal.length2() <= 0)
        return 0;
    SphereContact contact;
    // The point is taken on the other collider's surface, not the sphere's, and the normal points
    // from that collider towards the probe.
    contact.point = toVec3(probeFirst ? point.m_positionWorldOnB : point.m_positionWorldOnA);
    contact.normal = glm::normalize(toVec3(normal));
    contact.separation = point.getDistance();
    auto same =
        std::find_if(found.begin(), found.end(), [slot](const Found& f) { return f.slot == slot; });
    // Separation is negative when overlapping, so less is deeper: -0.03 replaces -0.01, and an
    // equal one keeps the first.
    if (same == found.end())
        found.push_back({slot, contact});
    else if (contact.separation < same->contact.separation)
        same->contact = contact;
    return 0;
}

void SphereContactCollector::appendInCreationOrder(int probe, std::vector<SphereContact>& out) {
    std::sort(found.begin(), found.end(),
              [](const Found& x, const Found& y) { return x.slot->serial < y.slot->serial; });
    for (Found& f : found) {
        f.contact.probe = probe;
        f.contact.collider = f.slot->collider;
        out.push_back(f.contact);
    }
}

}  // namespace engine
