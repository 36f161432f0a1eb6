#pragma once

// Private to engine/physics: the world's record of each collider and body that takes part.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include "engine/core/math.h"
#include "engine/physics/internal/physics_proxy.h"
#include "engine/physics/internal/shape_factory.h"

namespace engine {

class Collider;
class Rigidbody;
struct BodySlot;
struct NodeWatch;

/// One collider in the world. It is either a child of its body's compound (a solid convex
/// collider on a body) or a standalone Bullet object: static, a trigger, a triangle mesh on a
/// kinematic body, or a character mover (those on a body follow their node every step).
struct ColliderSlot : PhysicsProxy {
    ColliderSlot() : PhysicsProxy(Kind::Collider) {}

    Collider* collider = nullptr;
    std::size_t index = 0;  // in PhysicsScene's list
    int queuedAt = -1;      // in the scene's sync queue, -1 when not waiting
    NodeWatch* watch = nullptr;
    std::uint64_t serial = 0;  // the collider's, for a stable order of pairs
    bool isMover = false;
    /// The body it belongs to, or null (static).
    BodySlot* body = nullptr;

    BuiltShape built;
    /// Standalone Bullet object (null for a compound child or while not placed).
    std::unique_ptr<btRigidBody> object;
    /// Compound child: index in the body's compound (-1 when not a child) and the pose in the
    /// body's frame.
    int childIndex = -1;
    btTransform childTransform = btTransform::getIdentity();
    /// Placed as a compound child at the body's next rebuild.
    bool wantsChild = false;

    unsigned poseVersion = 0;
    bool poseKnown = false;
    Vec3 scale{1, 1, 1};
    int layer = 0;
    bool isTriggerNow = false;
    /// Shape and placement to (re)build before the next step.
    bool dirty = true;
};

/// One Rigidbody in the world, with the compound of its solid colliders.
struct BodySlot : PhysicsProxy {
    BodySlot() : PhysicsProxy(Kind::Body) {}

    Rigidbody* rigidbody = nullptr;
    std::size_t index = 0;  // in PhysicsScene's list
    int queuedAt = -1;      // in the scene's sync queue, -1 when not waiting
    NodeWatch* watch = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    /// Compound children, by child index.
    std::vector<ColliderSlot*> children;
    /// Every collider slot that belongs to this body (children and standalone ones).
    std::vector<ColliderSlot*> attached;
    bool inWorld = false;
    /// Compound to rebuild (and body to re-add) before the next step.
    bool dirty = true;
    bool childPosesDirty = false;
    unsigned poseVersion = 0;
    bool poseKnown = false;
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    /// Pose set by movePosition / moveRotation, written to the node after the step.
    bool writeMoveBack = false;
    /// Active (simulated) after the last step: its pose is written back once more when it sleeps.
    bool wasActive = false;
    btVector3 preStepVelocity{0, 0, 0};
};

}  // namespace engine
