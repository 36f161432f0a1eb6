#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/physics/baked_shape_files.h"
#include "engine/physics/physics_stats.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/query_results.h"

namespace engine {

class Collider;
class PhysicsScene;

/// The physics world of one engine, over Bullet. It is stepped only by the frame loop: in each
/// fixed step, after every component's fixedUpdate, it
///  1. applies what changed since the last step (colliders and bodies added, removed, enabled,
///     resized, re-layered; kinematic bodies and static colliders whose node moved; dynamic
///     bodies whose node was set, which teleports them),
///  2. steps Bullet once by exactly the fixed step (0.02 s),
///  3. writes the world pose of every moving dynamic body back to its node,
///  4. diffs the touching pairs against the last step's and delivers Enter / Stay / Exit to the
///     components of each collider's object and, when the collider's body sits on another
///     object, of the body's object too.
///
/// Contacts: two colliders meet only if the layer table's matrix lets their layers collide.
/// Trigger events need a body (kinematic will do, a CharacterMover counts) on at least one side
/// and two triggers never meet; collision events need a non-kinematic body on one side. Events
/// go to every component of a receiving object (enabled or not) that is active and not being
/// destroyed; both sides are re-checked after every single callback, and events of a side that
/// has gone (destroyed, deactivated, disabled) are skipped. A pair that ends because a collider
/// was disabled or its object deactivated gets Exit at the next step (to the sides still
/// active). A pair that ends because a collider was destroyed (destroy or destroyImmediate) gets
/// no Exit on either side: a dying collider takes no part in contacts from the moment it is
/// marked.
///
/// Queries apply pending changes first, so they see the scene as it is now.
class PhysicsWorld : public EngineSystem {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;

    /// The engine's physics world, added on first use.
    static PhysicsWorld& of(Engine& engine);
    /// The engine's physics world, or nullptr when none was added.
    static PhysicsWorld* find(const Engine& engine) { return engine.findSystem<PhysicsWorld>(); }

    /// m/s^2. Default (0, -9.81, 0).
    Vec3 gravity() const;
    void setGravity(const Vec3& gravity);

    /// The cache of shapes built from meshes, which colliders share and scene loads keep.
    ShapeCacheStats shapeCacheStats() const;
    /// Where triangle meshes' edge maps computed ahead are found; none by default.
    void setBakedShapeFiles(BakedShapeFiles files);
    /// Whether queries with QueryTriggers::UseGlobal report triggers. Default true.
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    /// The closest collider on a layer in `layerMask` that the ray from `origin` along
    /// `direction` (need not be unit) meets within `maxDistance` metres. A ray starting inside a
    /// convex collider does not hit that collider.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction,
                                      float maxDistance = std::numeric_limits<float>::infinity(),
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::UseGlobal);
    /// Every collider the ray meets (each once, at its nearest hit), nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction,
                                       float maxDistance = std::numeric_limits<float>::infinity(),
                                       std::uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// How to separate collider `a`, posed at (positionA, rotationA), from collider `b` posed at
    /// (positionB, rotationB): each keeps its own centre offset and its node's scale. Works for
    /// colliders outside the world too. Two non-convex meshes never report an overlap.
    Penetration computePenetration(const Collider& a, const Vec3& positionA, const Quat& rotationA,
                                   const Collider& b, const Vec3& positionB, const Quat& rotationB);

    /// Colliders on a layer in `layerMask` that touch the sphere, in world order.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius,
                                         std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// Every collider on a layer in `layerMask` that each probe sphere touches, at most one contact
    /// per probe and collider (the deepest), probes in order. One call serves many probes, so a
    /// particle system pays for bringing the world up to date once.
    std::vector<SphereContact> sphereContacts(const std::vector<SphereProbe>& probes,
                                              std::uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// Colliders on a layer in `layerMask` whose bounds in the broadphase meet the box from `min`
    /// to `max`, in world order. Those bounds are a little larger than the shapes (and a moving
    /// body's larger still), so this says what may touch the box, cheaply: the first half of a
    /// query over many small probes in one region.
    std::vector<Collider*> overlapBounds(const Vec3& min, const Vec3& max,
                                         std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseGlobal);

    /// The second half: what sphereContacts would report, but with `candidates` alone, each probe
    /// tested only against the candidates whose broadphase bounds meet it. The candidates come
    /// from overlapBounds with nothing changed in the scene since; this query does not bring the
    /// world up to date again, so the region pays for that and for the broadphase once.
    std::vector<SphereContact> sphereContacts(const std::vector<SphereProbe>& probes,
                                              const std::vector<Collider*>& candidates);

    /// Physics steps taken so far.
    std::int64_t stepCount() const;
    /// Time spent inside Bullet so far, by its steps and by queries.
    PhysicsStats stats() const;

    void afterFixedUpdate(float fixedDt) override;

    /// The implementation behind the components; only engine/physics uses it.
    PhysicsScene& internals() { return *scene_; }

  private:
    bool hitsTriggers(QueryTriggers triggers) const;

    std::unique_ptr<PhysicsScene> scene_;
    bool queriesHitTriggers_ = true;
};

}  // namespace engine
