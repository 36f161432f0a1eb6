/*
 * Answers physics queries and forwards steps and settings to the PhysicsScene it owns. Most
 * queries reject useless input, call prepare so that the scene is up to date, run a Bullet test
 * through a collector that filters by layer and trigger, then turn the slots found into colliders.
 * Only the Bullet call sits in a timed block, which keeps the syncing out of the query time.
 * Results are sorted by distance or by collider serial, so they do not depend on the order in
 * which Bullet visits objects.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/core/node.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/internal/bounds_query.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/overlap_collector.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/internal/ray_collector.h"
#include "engine/physics/internal/shape_factory.h"
#include "engine/physics/internal/sphere_contact_collector.h"

namespace engine {

namespace {

/// Rays longer than this are cut here (an "endless" ray keeps millimetre precision).
constexpr float kLongestRay = 1.0e4f;

// `length` must be the length of the ray really cast and `direction` a unit vector, because
// Bullet's fraction is relative to that ray: fraction 0.25 on a ray of 40 gives a distance of 10.
RaycastHit makeHit(const RayCollector::Hit& hit, const Vec3& origin, const Vec3& direction,
                   float length) {
    RaycastHit out;
    out.distance = hit.fraction * length;
    out.point = origin + direction * out.distance;
    out.normal = toVec3(hit.normal);
    out.collider = hit.slot->collider;
    // A static collider has no body slot, so the hit's rigidbody keeps its default.
    if (hit.slot->body)
        out.rigidbody = hit.slot->body->rigidbody;
    return out;
}

/// A collider's shape for a query: the world's own when it is current, else a fresh one.
struct QueryShape {
    // Keeps a freshly built shape alive for as long as the query uses `shape`. It stays empty when
    // the shape is borrowed from the world's slot.
    BuiltShape owned;
    const btCollisionShape* shape = nullptr;
    btTransform offset = btTransform::getIdentity();
    // Set for character movers, whose capsule ignores the node's rotation.
    bool upright = false;
};

// Borrows the slot's shape when it still matches the collider and builds one otherwise. `slot` may
// be null for a collider outside the world. The resulting `shape` is null when there is nothing to
// collide with.
QueryShape queryShape(const Collider& collider, const ColliderSlot* slot) {
    QueryShape q;
    // The slot knows already; the type is asked only for colliders outside the world.
    q.upright = slot ? slot->isMover : dynamic_cast<const CharacterMover*>(&collider) != nullptr;
    const Vec3 scale = collider.node().lossyScale();
    // A slot can lag behind its collider between syncs. `dirty` covers a pending rebuild, and
    // comparing scales catches a node rescaled since the shape was built, as the scale is baked
    // into it.
    if (slot && !slot->dirty && slot->built.shape && slot->scale == scale) {
        q.shape = slot->built.shape.get();
        q.offset = slot->built.offset;
        return q;
    }
    const ColliderShape desc = collider.shape();
    q.owned = q.upright ? buildMoverShape(desc.radius, desc.height, desc.center, scale)
                        : buildShape(desc, scale);
    q.shape = q.owned.shape.get();
    q.offset = q.owned.offset;
    return q;
}

struct Deepest {
    // Starting at 0 means only a real overlap, with a negative distance, can replace it; merely
    // touching leaves the normal at zero.
    float distance = 0;
    btVector3 normal{0, 0, 0};  // towards the first object
};

/// The deepest contact point between two posed objects, found by the same narrow-phase
/// algorithm the simulation uses for their shapes (exact for boxes, GJK/EPA for other convex
/// shapes, per triangle for meshes).
Deepest deepestContact(btCollisionWorld& world, btCollisionObject& a, btCollisionObject& b) {
    Deepest out;
    // The downcast relies on the world having been made with a btCollisionDispatcher or a class
    // derived from it.
    auto& dispatcher = static_cast<btCollisionDispatcher&>(*world.getDispatcher());
    const btCollisionObjectWrapper wrapA(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(),
                                         -1, -1);
    const btCollisionObjectWrapper wrapB(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(),
                                         -1, -1);
    // This manifold is taken by hand, outside the world's pair handling, so it has to be released
    // on every path, even when no algorithm is found.
    btPersistentManifold* manifold = dispatcher.getNewManifold(&a, &b);
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wrapA, &wrapB, manifold, BT_CONTACT_POINT_ALGORITHMS);
    if (algorithm) {
        btManifoldResult result(&wrapA, &wrapB);
        result.setPersistentManifold(manifold);
        algorithm->processCollision(&wrapA, &wrapB, world.getDispatchInfo(), &result);
        // Some algorithms keep a manifold of their own.
        const btPersistentManifold& used = *result.getPersistentManifold();
        // The manifold in use may list the two objects in the opposite order from the call, so the
        // order is checked before the normal is read as pointing towards `a`.
        const bool aFirst = used.getBody0() == &a;
        for (int i = 0; i < used.getNumContacts(); ++i) {
            const btManifoldPoint& p = used.getContactPoint(i);
            if (p.getDistance() < out.distance) {
                out.distance = p.getDistance();
                // Bullet's normal points from body 1 towards body 0.
                out.normal = aFirst ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
            }
        }
        // The algorithm lives in memory from the dispatcher's allocator, so it is destroyed
        // explicitly and its memory handed back, never deleted. The contacts must be read before
        // this, because an algorithm's own manifold goes with it.
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
    }
    dispatcher.releaseManifold(manifold);
    return out;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : scene_(std::make_unique<PhysicsScene>(engine)) {}

// Defined here, where PhysicsScene is a complete type, as destroying the unique_ptr requires.
PhysicsWorld::~PhysicsWorld() = default;

// Returns the engine's existing world or adds one on first use, so repeated calls share a single
// world.
PhysicsWorld& PhysicsWorld::of(Engine& engine) {
    if (PhysicsWorld* existing = find(engine))
        return *existing;
    return engine.addSystem(std::make_unique<PhysicsWorld>(engine));
}

Vec3 PhysicsWorld::gravity() const {
    return scene_->gravity();
}

ShapeCacheStats PhysicsWorld::shapeCacheStats() const {
    return scene_->shapeCacheStats();
}

void PhysicsWorld::setBakedShapeFiles(BakedShapeFiles files) {
    scene_->setBakedShapeFiles(std::move(files));
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    scene_->setGravity(gravity);
}

PhysicsStats PhysicsWorld::stats() const {
    return scene_->stats();
}

std::int64_t PhysicsWorld::stepCount() const {
    return scene_->stepCount();
}

void PhysicsWorld::afterFixedUpdate(float fixedDt) {
    scene_->step(fixedDt);
}

// Resolves the per-query choice to a plain yes or no; only UseGlobal reads the world's own
// setting.
bool PhysicsWorld::hitsTriggers(QueryTriggers triggers) const {
    switch (triggers) {
        case QueryTriggers::Ignore:
            return false;
        case QueryTriggers::Collide:
            return true;
        case QueryTriggers::UseGlobal:
            break;
    }
    return queriesHitTriggers_;
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                                float maxDistance, std::uint32_t layerMask,
                                                QueryTriggers triggers) {
    const float length = glm::length(direction);
    // Written as negated comparisons so that NaN is rejected along with zero and negative values.
    if (!(length > 0) || !(maxDistance > 0))
        return std::nullopt;
    scene_->prepare();
    const Vec3 unit = direction / length;
    // An infinite maxDistance becomes kLongestRay here. From now on `reach`, not maxDistance, is
    // the ray's length, and makeHit must get the same value.
    const float reach = std::min(maxDistance, kLongestRay);
    RayCollector collector(*scene_, QueryFilter{layerMask, hitsTriggers(triggers)}, false);
    {
        const BulletTimer timed = scene_->queryTimer();
        scene_->world().rayTest(toBt(origin), toBt(origin + unit * reach), collector);
    }
    if (collector.hits.empty())
        return std::nullopt;
    return makeHit(collector.hits.front(), origin, unit, reach);
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                                 float maxDistance, std::uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> out;
    const float length = glm::length(direction);
    if (!(length > 0) || !(maxDistance > 0))
        return out;
    scene_->prepare();
    const Vec3 unit = direction / length;
    const float reach = std::min(maxDistance, kLongestRay);
    RayCollector collector(*scene_, QueryFilter{layerMask, hitsTriggers(triggers)}, true);
    {
        const BulletTimer timed = scene_->queryTimer();
        scene_->world().rayTest(toBt(origin), toBt(origin + unit * reach), collector);
    }
    // One hit per collider (a mesh reports every face it crosses), the nearest one.
    auto& hits = collector.hits;
    // Nearest first, with ties at the same fraction settled by creation order. This order is what
    // lets the loop below keep the first hit of each collider.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) {
        if (a.fraction != b.fraction)
            return a.fraction < b.fraction;
        return a.slot->serial < b.slot->serial;
    });
    std::vector<const ColliderSlot*> seen;
    for (const auto& hit : hits) {
        // With hits A 0.2, B 0.3 and A 0.5, the second A is dropped and the result is A, B. The
        // search is linear in the number of colliders already hit.
        if (std::find(seen.begin(), seen.end(), hit.slot) != seen.end())
            continue;
        seen.push_back(hit.slot);
        out.push_back(makeHit(hit, origin, unit, reach));
    }
    return out;
}

// Tests the two colliders at the given poses, not where their nodes are. It does not call prepare;
// queryShape checks instead whether each slot's shape is still current.
Penetration PhysicsWorld::computePenetration(const Collider& a, const Vec3& positionA,
                                             const Quat& rotationA, const Collider& b,
                                             const Vec3& positionB, const Quat& rotationB) {
    Penetration out;
    const QueryShape shapeA = queryShape(a, a.inWorld() ? scene_->slotOf(a) : nullptr);
    const QueryShape shapeB = queryShape(b, b.inWorld() ? scene_->slotOf(b) : nullptr);
    if (!shapeA.shape || !shapeB.shape)
        return out;
    // The offset is multiplied on the right, so the collider's centre turns with the given
    // rotation. For a mover that rotation is replaced by identity.
    auto pose = [](const QueryShape& q, const Vec3& p, const Quat& r) {
        return toBt(p, q.upright ? Quat(1, 0, 0, 0) : r) * q.offset;
    };
    // Temporary objects that are never added to the world, so the colliders' real Bullet objects
    // stay where they are.
    btCollisionObject objectA;
    // Bullet takes a non-const pointer, but the shape may be shared with other colliders and must
    // not be modified through it.
    objectA.setCollisionShape(const_cast<btCollisionShape*>(shapeA.shape));
    objectA.setWorldTransform(pose(shapeA, positionA, rotationA));
    btCollisionObject objectB;
    objectB.setCollisionShape(const_cast<btCollisionShape*>(shapeB.shape));
    objectB.setWorldTransform(pose(shapeB, positionB, rotationB));
    Deepest deepest;
    {
        const BulletTimer timed = scene_->queryTimer();
        deepest = deepestContact(scene_->world(), objectA, objectB);
    }
    // The normal points towards `a`, so `direction` is the way to push `a` out of `b`. A deepest
    // distance of -0.02 is reported as a positive 0.02.
    if (deepest.distance < 0 && deepest.normal.length2() > 0) {
        out.overlap = true;
        out.direction = glm::normalize(toVec3(deepest.normal));
        out.distance = -deepest.distance;
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    if (!(radius > 0))
        return out;
    scene_->prepare();
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector collector(*scene_, probe, QueryFilter{layerMask, hitsTriggers(triggers)});
    {
        const BulletTimer timed = scene_->queryTimer();
        scene_->world().contactTest(&probe, collector);
    }
    // Creation order makes the answer repeatable whatever order Bullet met the colliders in.
    std::sort(collector.found.begin(), collector.found.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->serial < y->serial; });
    for (const ColliderSlot* slot : collector.found)
        out.push_back(slot->collider);
    return out;
}

std::vector<SphereContact> PhysicsWorld::sphereContacts(const std::vector<SphereProbe>& probes,
                                                        std::uint32_t layerMask,
                                                        QueryTriggers triggers) {
    std::vector<SphereContact> out;
    if (probes.empty())
        return out;
    scene_->prepare();
    const QueryFilter filter{layerMask, hitsTriggers(triggers)};
    // One sphere and one object serve all probes. The radius given here is replaced before each
    // test.
    btSphereShape sphere(1.0f);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    for (std::size_t i = 0; i < probes.size(); ++i) {
        const SphereProbe& p = probes[i];
        // A skipped probe still uses up its index, so the `probe` number in each contact matches
        // the position in `probes`.
        if (!(p.radius > 0))
            continue;
        sphere.setUnscaledRadius(p.radius);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(p.center)));
        // A new collector for each probe, since the contacts found are merged per collider and
        // must not mix between probes.
        SphereContactCollector collector(*scene_, probe, filter);
        {
            const BulletTimer timed = scene_->queryTimer();
            scene_->world().contactTest(&probe, collector);
        }
        // Results come out grouped by probe in input order, and by collider creation order within
        // each probe.
        collector.appendInCreationOrder(static_cast<int>(i), out);
    }
    return out;
}

std::vector<Collider*> PhysicsWorld::overlapBounds(const Vec3& min, const Vec3& max,
                                                   std::uint32_t layerMask,
                                                   QueryTriggers triggers) {
    std::vector<Collider*> out;
    scene_->prepare();
    std::vector<ColliderSlot*> slots = slotsInBounds(
        *scene_, toBt(min), toBt(max), QueryFilter{layerMask, hitsTriggers(triggers)});
    // Sorted by serial like overlapSphere, so both queries list colliders in the same order.
    std::sort(slots.begin(), slots.end(),
              [](const ColliderSlot* x, const ColliderSlot* y) { return x->serial < y->serial; });
    out.reserve(slots.size());
    for (const ColliderSlot* slot : slots)
        out.push_back(slot->collider);
    return out;
}

// Tests the probes against the listed colliders only. No layer mask or trigger setting applies, so
// choosing suitable candidates is up to the caller.
std::vector<SphereContact> PhysicsWorld::sphereContacts(const std::vector<SphereProbe>& probes,
                                                        const std::vector<Collider*>& candidates) {
    std::vector<const ColliderSlot*> slots;
    slots.reserve(candidates.size());
    // Null entries and colliders without a slot are skipped; duplicates are passed on as they are.
    for (const Collider* collider : candidates)
        if (const ColliderSlot* slot = collider ? scene_->slotOf(*collider) : nullptr)
            slots.push_back(slot);
    if (probes.empty() || slots.empty())
        return {};
    return sphereContactsAmong(*scene_, probes, slots);
}

}  // namespace engine
