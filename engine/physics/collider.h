#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/collider_shape.h"

namespace engine {

class PhysicsScene;
class Rigidbody;
struct ColliderSlot;

/// Base of every collider. A collider belongs to the Rigidbody on its own object or its nearest
/// ancestor (attachedRigidbody); without one it is static. Several colliders of one body move
/// as one. The node's lossy scale scales the shape. A collider takes part in the world while it
/// is enabled and its object active; changes made at any time (also inside contact callbacks)
/// take effect before the next physics step or query.
class Collider : public Component {
  public:
    Collider() = default;
    ~Collider() override;

    /// A trigger reports overlaps (onTrigger*) instead of colliding. Default false.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    /// The enabled, live Rigidbody on this object or its nearest ancestor, or null (static).
    /// Kept until the hierarchy, a component list or the world's set of bodies changes.
    Rigidbody* attachedRigidbody() const;

    /// True while the collider is part of the physics world.
    bool inWorld() const { return slot_ != nullptr; }

    /// The geometry to build, read by the physics world before the next step after a change.
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

  protected:
    /// Derived colliders call this after changing anything shape() reads.
    void shapeChanged();
    /// False for colliders that never belong to a body (the character mover).
    virtual bool joinsBodies() const { return true; }
    /// The world this collider is part of, or null while it is not.
    PhysicsScene* physicsScene() const { return slot_ ? world_ : nullptr; }

  private:
    friend class PhysicsScene;

    Rigidbody* findAttachedRigidbody() const;

    PhysicsScene* world_ = nullptr;
    ColliderSlot* slot_ = nullptr;
    std::uint64_t serial_ = 0;  // 0 until first added; kept across re-adds
    bool isTrigger_ = false;
    // attachedRigidbody's answer and the versions it was found at.
    mutable Rigidbody* knownBody_ = nullptr;
    mutable std::uint64_t knownAtHierarchy_ = 0;
    mutable std::uint64_t knownAtBodies_ = 0;
    mutable bool bodyKnown_ = false;
};

}  // namespace engine
