#pragma once

// Private to engine/physics: the Bullet world behind PhysicsWorld and the components.

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

#include "engine/core/layer_table.h"
#include "engine/core/math.h"
#include "engine/physics/baked_shape_files.h"
#include "engine/physics/internal/bullet_timer.h"
#include "engine/physics/internal/contact_tracker.h"
#include "engine/physics/internal/kinematic_world.h"
#include "engine/physics/internal/node_watch.h"
#include "engine/physics/internal/pair_filter.h"
#include "engine/physics/internal/shape_cache.h"
#include "engine/physics/internal/slots.h"
#include "engine/physics/internal/sync_queue.h"
#include "engine/physics/physics_stats.h"

namespace engine {

class Collider;
class ConstraintOwner;
class Engine;
class Node;
class Rigidbody;

class PhysicsScene {
  public:
    explicit PhysicsScene(Engine& engine);
    ~PhysicsScene();
    PhysicsScene(const PhysicsScene&) = delete;
    PhysicsScene& operator=(const PhysicsScene&) = delete;

    // Components ---------------------------------------------------------------------------------
    void addCollider(Collider& collider);
    /// At once: the collider's Bullet objects are gone when this returns.
    void removeCollider(Collider& collider);
    /// Shape or trigger flag changed: rebuilt before the next step or query.
    void markDirty(Collider& collider);
    void addBody(Rigidbody& body);
    /// At once; its colliders turn static (or join an ancestor's body) before the next step.
    void removeBody(Rigidbody& body);
    /// Mass, damping, gravity, constraints and continuous detection from the component.
    void applySettings(BodySlot& slot);
    /// Kinematic flag from the component, at once (velocity calls that follow see it).
    void applyKinematic(BodySlot& slot);
    /// movePosition / moveRotation was set on the slot: applied at the next sync.
    void moveRequested(BodySlot& slot);
    /// Goes up whenever a Rigidbody joins or leaves the world (with the scene's hierarchy
    /// version, what a collider's attached body depends on).
    std::uint64_t bodiesVersion() const { return bodiesVersion_; }

    // Change notes (from the nodes' listeners) --------------------------------------------------
    void nodeMoved(NodeWatch& w);
    void nodeLayerChanged(NodeWatch& w);

    // Constraints (kept by the joints) -----------------------------------------------------------
    /// Adds `constraint` to the Bullet world; its two bodies stop colliding with each other. The
    /// scene takes it out again, and calls `owner.constraintReleased()`, before either body
    /// leaves the world for good (removeBody) or the scene goes.
    void addConstraint(btTypedConstraint& constraint, ConstraintOwner& owner);
    /// Takes the constraint out at once, without a callback. Unknown constraints are ignored.
    void removeConstraint(btTypedConstraint& constraint);
    /// The Bullet body behind a Rigidbody while it takes part in the world, else null.
    static btRigidBody* bulletBody(const Rigidbody& body);

    // Frame --------------------------------------------------------------------------------------
    /// Applies every pending change and node move to Bullet. Runs no game code. Only what changed
    /// since the last time is visited: the slots the nodes' listeners and the components queued.
    void prepare();
    /// prepare, one Bullet step of `dt`, write-back, contact delivery.
    void step(float dt);
    std::int64_t stepCount() const { return steps_; }
    /// Bullet's own time so far; queries add theirs through queryTimer().
    PhysicsStats stats() const;
    /// Times one query's Bullet call from here to the end of the scope it is kept in.
    BulletTimer queryTimer() { return BulletTimer(stats_.querySeconds, stats_.queries); }

    // For queries and contacts -------------------------------------------------------------------
    btDiscreteDynamicsWorld& world() { return *world_; }
    const LayerTable& layers() const;
    /// The collider slot behind a Bullet object (a compound's child by index), or null.
    ColliderSlot* colliderAt(const btCollisionObject* object, int childIndex) const;
    /// The collider's slot while it is in the world, else null.
    const ColliderSlot* slotOf(const Collider& collider) const;
    /// Velocity of the body (or mover) a collider belongs to, zero for a static one.
    Vec3 velocityOf(const ColliderSlot& slot) const;

    Vec3 gravity() const { return gravity_; }
    void setGravity(const Vec3& gravity);

    ShapeCacheStats shapeCacheStats() const { return shapes_.stats(); }
    void setBakedShapeFiles(BakedShapeFiles files) { shapes_.setBakedFiles(std::move(files)); }

  private:
    void checkLayerMatrix();
    void watchNode(Node& node, ColliderSlot& slot);
    void watchNode(Node& node, BodySlot& slot);
    void unwatchNode(ColliderSlot& slot);
    void unwatchNode(BodySlot& slot);
    void releaseWatchIfEmpty(NodeWatch& w);
    void markBodyDirty(BodySlot& slot);
    void resolveAttachments();
    void attach(ColliderSlot& slot, BodySlot* body);
    BodySlot* findBody(const Collider& collider) const;
    void syncCollider(ColliderSlot& slot);
    void rebuildCollider(ColliderSlot& slot);
    void unplace(ColliderSlot& slot);
    void removeChild(ColliderSlot& slot);
    void placeStandalone(ColliderSlot& slot);
    void updateProxy(ColliderSlot& slot);
    void updateProxy(BodySlot& slot);
    void refreshProxy(btCollisionObject& object);
    btTransform nodeTransform(const ColliderSlot& slot) const;
    btTransform childTransform(const ColliderSlot& slot) const;
    void syncBody(BodySlot& slot);
    void rebuildBody(BodySlot& slot);
    void addToWorld(BodySlot& slot);
    void removeFromWorld(BodySlot& slot);
    void teleport(BodySlot& slot, const btTransform& pose);
    void writeBack();
    void recordPoses(BodySlot& slot);
    /// Releases every constraint on `body`, or every constraint at all when it is null.
    void releaseConstraints(const btRigidBody* body);

    struct ConstraintEntry {
        btTypedConstraint* constraint;
        ConstraintOwner* owner;
    };

    Engine& engine_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<KinematicWorld> world_;
    PairFilter filter_;
    ContactTracker contacts_;
    ShapeCache shapes_;

    std::vector<std::unique_ptr<ColliderSlot>> colliders_;
    std::vector<std::unique_ptr<BodySlot>> bodies_;
    std::vector<BodySlot*> writeOrder_;
    std::vector<ConstraintEntry> constraints_;
    std::vector<ConstraintEntry> constraintPass_;  // snapshot for the after-step pass
    std::array<std::uint32_t, LayerTable::kLayerCount> layerMasks_{};
    std::uint64_t layerMasksVersion_ = 0;  // the table's collisionVersion when last read
    std::unordered_map<const Node*, std::unique_ptr<NodeWatch>> watches_;
    SyncQueue<ColliderSlot> colliderQueue_;
    SyncQueue<BodySlot> bodyQueue_;
    std::vector<ColliderSlot*> collidersToSync_;  // reused by every prepare
    std::vector<BodySlot*> bodiesToSync_;
    bool attachmentsDirty_ = false;
    std::uint64_t bodiesVersion_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    std::int64_t steps_ = 0;
    PhysicsStats stats_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
