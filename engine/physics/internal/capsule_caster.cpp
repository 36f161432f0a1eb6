/*
 * Sweeps an upright capsule through the physics world and finds the push that frees it from its
 * deepest overlap. Both queries hand Bullet a callback that rejects whole objects by proxy first,
 * then resolves each reported hit to a collider slot and asks CapsuleCaster::accepts. The
 * callbacks keep only the best accepted result, which sweep and depenetration turn into engine
 * types.
 */
#include "engine/physics/internal/capsule_caster.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/physics/internal/bullet_math.h"
#include "engine/physics/internal/physics_proxy.h"
#include "engine/physics/internal/physics_scene.h"
#include "engine/physics/internal/probe_pair.h"

namespace engine {

namespace {

btTransform at(const Vec3& center) {
    return btTransform(btQuaternion::getIdentity(), toBt(center));
}

// Cheap rejection of a whole object by its layer bits. A compound can pass on behalf of one child,
// so accepts still checks the collider that was hit.
bool mayHit(const btBroadphaseProxy* proxy, std::uint32_t meets) {
    const PhysicsProxy* p = proxyOf(proxy);
    return p && !p->trigger && (p->layerBits & meets) != 0;
}

class SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
  public:
    SweepCallback(const CapsuleCaster& caster, const PhysicsScene& scene, std::uint32_t meets,
                  const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), caster_(caster), scene_(scene), meets_(meets) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return mayHit(proxy, meets_); }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index in m_triangleIndex; without shape info, -1
        // stands for no child.
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // Returning the unchanged fraction leaves the sweep at full reach, so a rejected collider
        // cannot hide one behind it.
        if (!caster_.accepts(scene_.colliderAt(result.m_hitCollisionObject, child)))
            return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

  private:
    const CapsuleCaster& caster_;
    const PhysicsScene& scene_;
    std::uint32_t meets_;
};

class OverlapCallback : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCallback(const CapsuleCaster& caster, const PhysicsScene& scene, std::uint32_t meets,
                    const btCollisionObject& probe)
        : caster_(caster), scene_(scene), meets_(meets), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override { return mayHit(proxy, meets_); }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* object0, int,
                             int index0, const btCollisionObjectWrapper* object1, int,
                             int index1) override {
        const float distance = point.getDistance();
        // Distances are negative in overlap and deepest starts at 0, so mere touching is ignored.
        // After -0.02, a point at -0.01 is skipped and one at -0.05 takes over.
        if (distance >= deepest)
            return 0;
        const auto [probeFirst, other] =
            probePair(scene_, probe_, object0, index0, object1, index1);
        if (!caster_.accepts(other))
            return 0;
        deepest = distance;
        // The normal points from object 1 towards object 0.
        normal = probeFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        return 0;
    }

    float deepest = 0;
    btVector3 normal{0, 0, 0};

  private:
    const CapsuleCaster& caster_;
    const PhysicsScene& scene_;
    std::uint32_t meets_;
    const btCollisionObject& probe_;
};

}  // namespace

// Bullet's capsule height excludes the caps: height 1.8 with radius 0.3 gives a middle part of
// 1.2. A height below twice the radius is clamped to 0, leaving a sphere.
CapsuleCaster::CapsuleCaster(PhysicsScene& scene, const Node& own, int layer, float radius,
                             float height)
    : scene_(scene),
      own_(own),
      layer_(layer),
      meets_(scene.layers().collisionMask(layer)),
      shape_(radius, std::max(height - 2.0f * radius, 0.0f)) {}

bool CapsuleCaster::accepts(const ColliderSlot* slot) const {
    if (!slot || slot->isTriggerNow || slot->collider->isDestroying())
        return false;
    // The proxy test used bits that may cover several colliders; this checks the layer of this
    // one.
    if (!scene_.layers().collides(layer_, slot->layer))
        return false;
    return !slot->collider->node().isChildOf(own_);
}

std::optional<CapsuleCaster::Hit> CapsuleCaster::sweep(const Vec3& from, const Vec3& to) const {
    const btVector3 a = toBt(from);
    const btVector3 b = toBt(to);
    // The squared limit means a move shorter than 1e-7, too short to give a usable sweep
    // direction, counts as no hit.
    if ((b - a).length2() < 1e-14f)
        return std::nullopt;
    SweepCallback callback(*this, scene_, meets_, a, b);
    {
        // The inner block ends the timer right after the Bullet call, so only that call is
        // measured.
        const BulletTimer timed = scene_.queryTimer();
        scene_.world().convexSweepTest(&shape_, at(from), at(to), callback);
    }
    if (!callback.hasHit())
        return std::nullopt;
    btVector3 n = callback.m_hitNormalWorld;
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    if (n.length2() > 0)
        n.normalize();
    return Hit{static_cast<float>(callback.m_closestHitFraction), toVec3(n)};
}

Vec3 CapsuleCaster::depenetration(const Vec3& center) const {
    btCollisionObject probe;
    // The shape is a const member here, but Bullet's setter takes a non-const pointer.
    probe.setCollisionShape(const_cast<btCapsuleShape*>(&shape_));
    probe.setWorldTransform(at(center));
    OverlapCallback callback(*this, scene_, meets_, probe);
    {
        const BulletTimer timed = scene_.queryTimer();
        scene_.world().contactTest(&probe, callback);
    }
    if (callback.deepest >= 0 || callback.normal.length2() == 0)
        return Vec3(0, 0, 0);
    // The depth is negative, so it is negated: -0.05 with normal (0, 1, 0) gives a push of (0,
    // 0.05, 0). Only one contact is resolved, so other overlaps may remain after the move.
    return toVec3(callback.normal.normalized() * -callback.deepest);
}

}  // namespace engine
