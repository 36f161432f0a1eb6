/*
 * Answers box queries from Bullet's broadphase and tests spheres against a chosen set of
 * colliders. slotsInBounds turns the objects whose boxes overlap into collider slots, and
 * sphereContactsAmong goes the other way, from candidate slots to the distinct Bullet objects
 * behind them. One Bullet object may be a compound standing for several colliders, so both
 * functions filter twice: coarsely by object, then by collider slot.
 */
#include "engine/physics/internal/bounds_query.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/internal/slots.h"
#include "engine/physics/internal/sphere_contact_collector.h"

namespace engine {

namespace {

struct ObjectsInBox : btBroadphaseAabbCallback {
    explicit ObjectsInBox(QueryFilter f) : filter(f) {}

    // This is only a coarse test on the proxy; slotsInBounds asks the filter again for each
    // collider.
    bool process(const btBroadphaseProxy* proxy) override {
        if (filter.mayAccept(proxy))
            objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    QueryFilter filter;
    std::vector<const btCollisionObject*> objects;
};

/// The Bullet object a collider takes part in contacts through, or null while it is out of the
/// broadphase.
const btCollisionObject* objectOf(const ColliderSlot& slot) {
    const btCollisionObject* object = nullptr;
    // A collider with an object of its own uses that. A compound child goes through its body, and
    // only while the body is in the world.
    if (slot.object)
        object = slot.object.get();
    else if (slot.childIndex >= 0 && slot.body && slot.body->inWorld)
        object = slot.body->body.get();
    // broadphaseBox dereferences the handle without a check, so an object without one has to be
    // dropped here.
    return object && object->getBroadphaseHandle() ? object : nullptr;
}

/// The box the broadphase keeps for an object: the one a contact test's own box is checked
/// against (a moving body's is padded beyond its shape's).
btDbvtVolume broadphaseBox(const btCollisionObject& object) {
    // The cast holds only while the world's broadphase is a btDbvtBroadphase.
    const auto* proxy = static_cast<const btDbvtProxy*>(object.getBroadphaseHandle());
    if (proxy->leaf)
        return proxy->leaf->volume;
    return btDbvtVolume::FromMM(proxy->m_aabbMin, proxy->m_aabbMax);
}

}  // namespace

std::vector<ColliderSlot*> slotsInBounds(PhysicsScene& scene, const btVector3& min,
                                         const btVector3& max, QueryFilter filter) {
    ObjectsInBox box(filter);
    scene.world().getBroadphase()->aabbTest(min, max, box);
    std::vector<ColliderSlot*> out;
    for (const btCollisionObject* object : box.objects) {
        const PhysicsProxy* proxy = proxyOf(object);
        if (!proxy)
            continue;
        if (proxy->kind == PhysicsProxy::Kind::Collider) {
            auto* slot = static_cast<ColliderSlot*>(const_cast<PhysicsProxy*>(proxy));
            if (filter.accepts(slot))
                out.push_back(slot);
            continue;
        }
        // The box met the compound as a whole, so a child can be returned although its own shape
        // lies outside [min, max].
        for (ColliderSlot* child : static_cast<const BodySlot*>(proxy)->children)
            if (filter.accepts(child))
                out.push_back(child);
    }
    // A body's colliders share one object, which the broadphase reports once.
    std::sort(out.begin(), out.end());
    // std::unique removes only neighbouring duplicates, hence the sort. The resulting order is by
    // address and means nothing to callers.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<SphereContact> sphereContactsAmong(PhysicsScene& scene,
                                               const std::vector<SphereProbe>& probes,
                                               const std::vector<const ColliderSlot*>& candidates) {
    std::vector<SphereContact> out;
    struct Target {
        const btCollisionObject* object;
        btDbvtVolume box;
    };
    std::vector<Target> targets;
    for (const ColliderSlot* slot : candidates) {
        const btCollisionObject* object = slot ? objectOf(*slot) : nullptr;
        // Candidates on one body share its object. Keeping it twice would run the pair test twice
        // and collect the same contacts again.
        if (!object || std::any_of(targets.begin(), targets.end(),
                                   [object](const Target& t) { return t.object == object; }))
            continue;
        targets.push_back({object, broadphaseBox(*object)});
    }
    if (targets.empty())
        return out;

    // Candidates were chosen by layer and trigger already; what a compound's other children
    // report is dropped below.
    const QueryFilter everything{kAllLayers, true};
    // The radius is a placeholder, since one sphere and one probe object are reused and resized
    // for each probe.
    btSphereShape sphere(1.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btCollisionWorld& world = scene.world();
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const SphereProbe& p = probes[i];
        // Written as a negation so that a NaN radius is skipped along with zero and negative ones.
        // A skipped probe still uses up its index.
        if (!(p.radius > 0))
            continue;
        sphere.setUnscaledRadius(p.radius);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p.center)));
        btVector3 min, max;
        sphere.getAabb(probe.getWorldTransform(), min, max);
        const btDbvtVolume probeBox = btDbvtVolume::FromMM(min, max);
        SphereContactCollector collector(scene, probe, everything);
        for (const Target& t : targets)
            if (Intersect(probeBox, t.box))
                world.contactPairTest(&probe, const_cast<btCollisionObject*>(t.object), collector);
        // The pair test covers a whole compound. If a body has children A and B and only A is a
        // candidate, contacts with B turn up here and are removed.
        std::erase_if(collector.found, [&](const SphereContactCollector::Found& f) {
            return std::find(candidates.begin(), candidates.end(), f.slot) == candidates.end();
        });
        // The probe's index in the input goes along, so results stay matched to probes even when
        // some were skipped.
        collector.appendInCreationOrder(static_cast<int>(i), out);
    }
    return out;
}

}  // namespace engine
